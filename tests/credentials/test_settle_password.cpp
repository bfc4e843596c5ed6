// SettlePassword against a table: the default pair, the asker's answer and
// the file's password test decide the outcome; counters prove that the
// asker runs only when the pair does not fit, and then exactly once, and
// which passwords the test saw in which order.

#include "credentials/SettlePassword.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Outcome = CSettledPassword::Outcome;

enum class Answer { typed, cancelled, stopped };
constexpr Answer typed = Answer::typed;
constexpr Answer cancel = Answer::cancelled;
constexpr Answer stop = Answer::stopped;

// Lists of passwords are written "[a][b]": "[]" is the one empty password,
// "" no password at all.
struct Case {
    const char* name;
    const char* pair;     // the default pair "user/password"; nullptr: none given
    const char* fileUser; // the user name in the file's header
    const char* accepted; // the passwords the file's test takes
    Answer answer;        // what the asker gets from the user
    const char* typed;    // the password typed, for Answer::typed
    Outcome outcome;
    const char* password; // the settled password ("" unless settled)
    int asks;             // calls of the asker
    const char* tested;   // the passwords the test saw, in order
};

const Case kCases[] = {
    // The pair fits: taken, nobody asked, the typed answer never matters.
    {"pair fits", "ann/pw1", "ann", "[pw1]", typed, "pw1", Outcome::defaultPair, "pw1", 0, "[pw1]"},
    // The first document of a run: no user name, no password, an empty store.
    {"empty pair fits an empty file", "/", "", "[]", cancel, "", Outcome::defaultPair, "", 0, "[]"},
    // The user name must be equal byte for byte; the pair's password is then
    // not even tried.
    {"user differs in case", "Ann/pw1", "ann", "[pw1]", typed, "pw1", Outcome::typed, "pw1", 1,
     "[pw1]"},
    {"user differs", "bob/pw1", "ann", "[pw1]", typed, "bad", Outcome::refused, "", 1, "[bad]"},
    // The same user with a password the test refuses: asked once.
    {"pair refused, typed fits", "ann/old", "ann", "[pw1]", typed, "pw1", Outcome::typed, "pw1", 1,
     "[old][pw1]"},
    {"pair refused, typed refused", "ann/old", "ann", "[pw1]", typed, "pw2", Outcome::refused, "",
     1, "[old][pw2]"},
    // A cancel is a refusal and tests nothing more.
    {"cancelled", "ann/old", "ann", "[pw1]", cancel, "", Outcome::refused, "", 1, "[old]"},
    // The front end could not ask: its own failure, not a refusal.
    {"asker stopped", "bob/pw1", "ann", "[pw1]", stop, "", Outcome::stopped, "", 1, ""},
    // No pair (a password given explicitly): straight to the asker.
    {"no pair, typed fits", nullptr, "ann", "[pw1]", typed, "pw1", Outcome::typed, "pw1", 1,
     "[pw1]"},
    {"no pair, typed refused", nullptr, "ann", "[pw1]", typed, "pw", Outcome::refused, "", 1,
     "[pw]"},
    {"no pair where an empty one would fit", nullptr, "", "[]", cancel, "", Outcome::refused, "", 1,
     ""},
    // A test that takes more than one password (a .qvn checksum does): the
    // typed one is the settled one, not another that would pass as well.
    {"another password of the test", "ann/old", "ann", "[pw1][1wp]", typed, "1wp", Outcome::typed,
     "1wp", 1, "[old][1wp]"},
    // An empty typed password is a password like any other.
    {"empty typed password fits", "/", "ann", "[]", typed, "", Outcome::typed, "", 1, "[]"},
};

std::vector<std::string> List(const char* brackets) {
    std::vector<std::string> out;
    for (const char* p = brackets; *p == '[';) {
        const char* close = std::strchr(p, ']');
        out.emplace_back(p + 1, close);
        p = close + 1;
    }
    return out;
}

class SettlePasswordTable : public testing::TestWithParam<Case> {};

TEST_P(SettlePasswordTable, OutcomeAskerAndTestCalls) {
    const Case& c = GetParam();
    std::optional<CDefaultPair> defaults;
    if (c.pair) {
        const std::string pair = c.pair;
        const std::size_t slash = pair.find('/');
        defaults.emplace(CString(pair.substr(0, slash)), CSecret(pair.substr(slash + 1)));
    }
    const std::vector<std::string> accepted = List(c.accepted);

    std::vector<std::string> tested;
    PasswordTest test = [&](const CSecret& password) {
        tested.emplace_back(password.View());
        return std::find(accepted.begin(), accepted.end(), password.View()) != accepted.end();
    };
    int asks = 0;
    std::vector<std::string> askedUsers;
    PasswordAsker ask = [&](const CString& strUser) {
        ++asks;
        askedUsers.emplace_back(strUser.Str());
        switch (c.answer) {
        case Answer::typed:
            return CPasswordAnswer::Typed(CSecret(c.typed));
        case Answer::cancelled:
            return CPasswordAnswer::Cancelled();
        case Answer::stopped:
            break;
        }
        return CPasswordAnswer::Stopped();
    };

    const CSettledPassword settled =
        SettlePassword(CString(c.fileUser), test, defaults ? &*defaults : nullptr, ask);

    EXPECT_EQ(settled.GetOutcome(), c.outcome);
    EXPECT_EQ(settled.IsSettled(),
              c.outcome == Outcome::defaultPair || c.outcome == Outcome::typed);
    EXPECT_EQ(settled.GetPassword().View(), c.password);
    EXPECT_EQ(asks, c.asks);
    EXPECT_EQ(tested, List(c.tested));
    // The asker is always shown the file's user name, never the pair's.
    for (const std::string& u : askedUsers)
        EXPECT_EQ(u, c.fileUser);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettlePasswordTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// What the test or the asker throws reaches the caller unchanged (the
// document's dialog runs inside an open that reports exceptions).
TEST(SettlePassword, ExceptionsPassThrough) {
    CDefaultPair defaults(CString("ann"), CSecret("old"));
    auto refuse = [](const CSecret&) { return false; };
    auto throwingAsk = [](const CString&) -> CPasswordAnswer { throw 7; };
    EXPECT_THROW(SettlePassword(CString("ann"), refuse, &defaults, throwingAsk), int);

    auto throwingTest = [](const CSecret&) -> bool { throw 8; };
    auto neverAsk = [](const CString&) -> CPasswordAnswer {
        ADD_FAILURE() << "asked after the test threw";
        return CPasswordAnswer::Cancelled();
    };
    EXPECT_THROW(SettlePassword(CString("ann"), throwingTest, &defaults, neverAsk), int);
}

} // namespace
