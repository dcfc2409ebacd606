/*
 * Tests the rules for DOS file names on plain strings, with no machine started and no folder
 * touched. One group checks names that a program passes in, which are accepted, refused or
 * recognised as devices. Another turns a whole list of host names into DOS names, with numbered
 * aliases where a name does not fit or is taken, and feeds the results back through the first
 * check. The last compiles wildcard patterns into templates and matches them against DOS names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"

namespace {

using pc::dos::NameCheck;

TEST(DosNames, ProgramNamesFollowDosRules) {
    struct Case {
        const char* text;
        NameCheck check;
        // Compared for accepted names alone; the empty strings in the other rows are placeholders.
        const char* name;
    };
    // Toolongname.text is cut to eight and three characters. A device name counts with an
    // extension too, as in nul.dab, while COM5 passes as an ordinary name.
    const Case cases[] = {
        {"party.dab", NameCheck::ok, "PARTY.DAB"},
        {"Toolongname.text", NameCheck::ok, "TOOLONGN.TEX"}, // DOS cuts, it does not refuse
        {"NAME.", NameCheck::ok, "NAME"},
        {"A~1.TXT", NameCheck::ok, "A~1.TXT"},
        {"COM5", NameCheck::ok, "COM5"},
        {"a.b.c", NameCheck::invalid, ""},
        {".dab", NameCheck::invalid, ""},
        {"", NameCheck::invalid, ""},
        {"a b", NameCheck::invalid, ""},
        {"a|b", NameCheck::invalid, ""},
        {"a*", NameCheck::invalid, ""},
        {"what?", NameCheck::invalid, ""},
        {"x:y", NameCheck::invalid, ""},
        {"caf\xc3\xa9", NameCheck::invalid, ""},
        {"con", NameCheck::device, ""},
        {"Con.txt", NameCheck::device, ""},
        {"nul.dab", NameCheck::device, ""},
        {"LPT3.X", NameCheck::device, ""},
        {"aux", NameCheck::device, ""},
        {"com1.qms", NameCheck::device, ""},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(pc::dos::check_dos_name(c.text, name), c.check) << c.text;
        if (c.check == NameCheck::ok) {
            EXPECT_EQ(name, c.name) << c.text;
        }
    }
}

TEST(DosNames, HostNamesGetUpperCaseNamesOrStableAliases) {
    // An alias keeps up to six characters of the stem and adds a tilde and a number. Characters
    // that DOS lacks become underscores, spaces and leading dots are dropped, and of several dots
    // the last one starts the extension.
    const std::map<std::string, std::string> expected = {
        {"readme.txt", "README.TXT"},
        {"Holiday Photo.pic", "HOLIDA~1.PIC"},
        {"holiday photos.pic", "HOLIDA~2.PIC"},
        {"A.TXT", "A.TXT"}, // the name already upper case keeps it
        {"a.txt", "A~1.TXT"},
        {"archive.tar.gz", "ARCHIV~1.GZ"},
        {".profile", "PROFIL~1"},
        {"con", "CON~1"},
        {"caf\xc3\xa9.pic", "CAF_~1.PIC"},
        {"x+y.pic", "X_Y~1.PIC"},
        {"abc.", "ABC~1"},
        {"LONGNA~1.TXT", "LONGNA~1.TXT"}, // a real name is never taken by an alias
        {"long name.txt", "LONGNA~2.TXT"},
        {"bad\x01name", "BAD_NA~1"},
    };
    std::vector<std::string> hosts;
    for (const auto& [host, name] : expected)
        hosts.push_back(host);
    // The same folder must show the same names whatever order the host lists it in.
    for (int round = 0; round < 3; ++round) {
        // Results come back in the order of the input, so names[i] belongs to hosts[i]. The
        // aliases depend on the whole list, which is why it is passed in one call.
        std::vector<std::string> names = pc::dos::assign_dos_names(hosts);
        for (std::size_t i = 0; i < hosts.size(); ++i)
            EXPECT_EQ(names[i], expected.at(hosts[i])) << hosts[i];
        // Reversing and then rotating by three gives the next round a different order, so
        // numbering by position in the list would fail.
        std::reverse(hosts.begin(), hosts.end());
        std::rotate(hosts.begin(), hosts.begin() + 3, hosts.end());
    }
}

TEST(DosNames, ManyLongNamesGetDistinctValidAliases) {
    std::vector<std::string> hosts;
    // 1500 names push the alias numbers to four digits. The stem must shrink to make room:
    // HOLIDA~1, HOLID~10, HOLI~100 and HOL~1000 are eight characters each.
    for (int i = 0; i < 1500; ++i)
        hosts.push_back("holiday photo " + std::to_string(i) + ".jpeg");
    std::vector<std::string> names = pc::dos::assign_dos_names(hosts);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), hosts.size());
    for (const std::string& name : names) {
        std::string checked;
        ASSERT_EQ(pc::dos::check_dos_name(name, checked), NameCheck::ok) << name;
        // An alias must pass the check unchanged. Were it cut or altered there, a program could
        // not open the file by the name it was shown.
        EXPECT_EQ(checked, name);
    }
    EXPECT_EQ(names[0], "HOLIDA~1.JPE");
    EXPECT_EQ(std::count(names.begin(), names.end(), "HOLID~10.JPE"), 1);
}

TEST(DosNames, WildcardsFollowEightDotThreeMatching) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A star fills the rest of its field, and what follows it there is ignored, so P*Y.DAB matches
    // PIZZA.DAB. A question mark may stand for nothing at the end of a field, but X.DB fails *.D?B
    // because its B sits in the second place.
    const Case cases[] = {
        {"*.*", "PARTY.DAB", true},
        {"*.*", "README", true},
        {"*.*", "..", true},
        {"*", "README", true},
        {"*", "PARTY.DAB", false},
        {"*.", "README", true},
        {"*.", "A.B", false},
        {"*.NAM", "PARTY.NAM", true},
        {"*.nam", "PARTY.NAM", true},
        {"*.NAM", "PARTY.PNM", false},
        {"*.NAM", ".", false},
        {"A?.NAM", "A.NAM", true},
        {"A?.NAM", "AB.NAM", true},
        {"A?.NAM", "ABC.NAM", false},
        {"P*Y.DAB", "PIZZA.DAB", true},
        {"*.D?B", "X.DAB", true},
        {"*.D?B", "X.DB", false},
        {"*.D?B", "X.DAX", false},
        {"PARTYTIME.DAB", "PARTYTIM.DAB", true},
        {"PARTY.DAB", "PARTY.DA", false},
    };
    for (const Case& c : cases) {
        pc::dos::SearchTemplate wildcard;
        ASSERT_TRUE(pc::dos::make_search_template(c.pattern, wildcard)) << c.pattern;
        EXPECT_EQ(pc::dos::template_matches(wildcard, c.name), c.matches)
            << c.pattern << " against " << c.name;
    }
    pc::dos::SearchTemplate wildcard;
    // A malformed pattern is refused when the template is built, before any name is compared.
    for (const char* bad : {"", "A|B", "a.b.c", "x:y"})
        EXPECT_FALSE(pc::dos::make_search_template(bad, wildcard)) << bad;
}

} // namespace
