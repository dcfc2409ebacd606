// The names uploads get on drive C:: names the DOS layer shows as they are,
// never one a file of the folder shows already.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/web/upload_name.h"
#include "platform/dos/dos_names.h"

namespace host {
namespace {

TEST(UploadName, CleanedCutAndPastTheNamesTaken) {
    struct Case {
        const char* wanted;
        std::vector<std::string> folder;
        const char* name;
    };
    // The last dot splits base from extension, then unusable characters are dropped and the parts
    // cut to 8 and 3. In "../../etc/passwd" the last dot is the fourth, so the base is left empty
    // and becomes UPLOAD, while "/etc/passwd" becomes ETC. A number takes the place of the base's
    // end when there is no room: ABCDEFGH gives ABCDEF~1.
    const Case cases[] = {
        {"my holiday.pic", {}, "MYHOLIDA.PIC"},
        {"long name.jpeg", {}, "LONGNAME.JPE"},
        {"archive.tar.gz", {}, "ARCHIVET.GZ"},
        {"\xc3\xa9t\xc3\xa9.pic", {}, "T.PIC"},
        {"party.dab", {"PARTY.DAB"}, "PARTY~1.DAB"},
        {"PARTY.DAB", {"party.dab"}, "PARTY~1.DAB"},
        {"party.dab", {"PARTY.DAB", "PARTY~1.DAB"}, "PARTY~2.DAB"},
        // Device names and empty bases get the names the programs show.
        {"CON.pic", {}, "CON~1.PIC"},
        {"nul", {}, "NUL~1"},
        {"clock$.pic", {}, "CLOCK$~1.PIC"},
        {".pic", {}, "UPLOAD.PIC"},
        {"", {}, "UPLOAD"},
        {"../../etc/passwd", {}, "UPLOAD.ETC"},
        // A name that is another file's alias is taken too.
        {"holida~1.pic", {"holiday pictures.pic"}, "HOLIDA~2.PIC"},
        {"abcdefgh.pic", {"ABCDEFGH.PIC"}, "ABCDEF~1.PIC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(upload_name_in(c.wanted, c.folder).value_or("(refused)"), c.name) << c.wanted;
}

// Fills a set with the plain name and each numbered form of it, then opens one gap at a time and
// expects the search to land in it.
TEST(UploadName, SearchesEveryNumberAndRefusesWhenNoneIsFree) {
    std::unordered_set<std::string> shown{"AAAAAAAA.PIC"};
    for (unsigned number = 1; number <= last_upload_number; ++number) {
        const std::string suffix = "~" + std::to_string(number);
        // The base shrinks as the number grows so that both fill 8 characters: AAA~5000, A~999999.
        // The suffix must not be longer than 8, or the unsigned subtraction would wrap.
        shown.insert(std::string(8 - suffix.size(), 'A') + suffix + ".PIC");
    }
    EXPECT_FALSE(upload_name("aaaaaaaa.pic", shown).has_value());
    // The only gap is in the middle, so the search must get past 4999 taken numbers.
    shown.erase("AAA~5000.PIC");
    EXPECT_EQ(upload_name("aaaaaaaa.pic", shown).value_or("(refused)"), "AAA~5000.PIC");
    // Closes the first gap again; otherwise two names would be free and the six digit one would
    // not have to be reached.
    shown.insert("AAA~5000.PIC");
    shown.erase("A~999999.PIC");
    EXPECT_EQ(upload_name("aaaaaaaa.pic", shown).value_or("(refused)"), "A~999999.PIC");
}

// Random and hostile names, many of them the same: every upload lands under
// a name of its own that the folder's listing shows unchanged, and the
// names the other files show never change.
TEST(UploadName, RandomUploadsEachGetANameOfTheirOwn) {
    // Device names, empty and dots-only names, path separators, ready-made ~1 tails, control and
    // non-ASCII bytes. The "nul" entry gives its length so that the zero byte inside it is kept.
    const std::vector<std::string> hostile = {"a.pic",
                                              "A.PIC",
                                              "con.pic",
                                              "CON",
                                              "aux.dab",
                                              "lpt1.qms",
                                              ".pic",
                                              "",
                                              ".",
                                              "..",
                                              "/",
                                              "a/b.pic",
                                              "..\\x.pic",
                                              "~1.pic",
                                              "x~1.pic",
                                              "name with spaces.pic",
                                              "a.b.c",
                                              "....",
                                              "\xc3\xa9\xc3\xa9.pic",
                                              std::string("nul\0.pic", 8),
                                              "\x01\x7f.pic",
                                              "*.?",
                                              "abcdefghijklmnop.qrstuv"};
    const std::string alphabet = std::string("abcXYZ019 .~_-/\\:*?$`'\x01\x80\xc3\xff", 28);
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 random(20240611);
    // About half the 3000 uploads come from the 23 hostile names, some 65 times each, so the
    // numbering is put to work. The others have 0 to 15 characters, which includes empty names and
    // ones too long for 8.3.
    auto random_name = [&] {
        if (random() % 2)
            return hostile[random() % hostile.size()];
        std::string name;
        for (unsigned length = random() % 16; length > 0; --length)
            name += alphabet[random() % alphabet.size()];
        return name;
    };

    std::vector<std::string> folder = {"holiday pictures.pic", "photo 1.dab", ".tess~42-0.tmp",
                                       "CON.PIC", "party.dab"};
    // What the listing shows before any upload, entry for entry in the folder's order. Later
    // checks compare by index, so uploads may only be appended.
    std::vector<std::string> shown = pc::dos::assign_dos_names(folder);
    for (int upload = 0; upload < 3000; ++upload) {
        const std::string wanted = random_name();
        const auto name = upload_name_in(wanted, folder);
        ASSERT_TRUE(name.has_value()) << wanted;
        // The name must pass through the DOS layer unchanged. One that does not fit gives the
        // empty string, which fails the comparison as well.
        ASSERT_EQ(pc::dos::fitting_dos_name(*name).value_or(""), *name)
            << wanted << " -> " << *name << ": not a name the programs list as it is";
        folder.push_back(*name);
        // The full check runs on every hundredth upload and on the last one, 2999, which the
        // remainder alone would miss.
        if (upload % 100 != 0 && upload != 2999)
            continue;
        // Costly: the whole folder's names again.
        const std::vector<std::string> now = pc::dos::assign_dos_names(folder);
        ASSERT_EQ(now.back(), *name) << wanted;
        // shown is shorter than now by the uploads added since the last check, so this covers just
        // the files that were there then.
        for (std::size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(now[i], shown[i]) << folder[i] << " shows another name after " << wanted;
        // A set drops duplicates, so equal sizes mean that no two files show the same name.
        ASSERT_EQ(std::unordered_set<std::string>(now.begin(), now.end()).size(), now.size());
        // The newer uploads join the list here, and from the next check on their names must hold
        // still too.
        shown = now;
    }
}

} // namespace
} // namespace host
