// Texts typed on the command line, in the encoding of the terminal they were typed in: taken as
// UTF-8 into the file, or refused with the file as it was.
#include "RoruvRun.h"
#include "anniversaries/SpecifiedDataController.h"

#include "Encoded.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

const std::string Grandmother = "할머니 기일";
const std::string Mother = "어머니 생신";

bool HasLocale(const char* AName) {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, AName, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    ::freelocale(locale);
    return true;
}

// LC_ALL for the length of a test, as the user's terminal sets it.
class TLocale {
public:
    explicit TLocale(const char* AName) {
        if (const char* old = std::getenv("LC_ALL"))
            FOld = old;
        ::setenv("LC_ALL", AName, 1);
    }
    ~TLocale() {
        if (FOld)
            ::setenv("LC_ALL", FOld->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
    TLocale(const TLocale&) = delete;
    TLocale& operator=(const TLocale&) = delete;

private:
    std::optional<std::string> FOld;
};

class TypedText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HasLocale("ko_KR.EUC-KR"))
            << "scripts/setup.sh generates the ko_KR.EUC-KR locale these tests type in";
        ASSERT_EQ(Roruv({"--data", FData, "anniversary", "add", "3", "12", Mother}).Status, ExitOk);
        FBefore = ReadBytes(FData);
    }

    TTempFolder FFolder{"roruv-typed"};
    std::string FData = FFolder / "SpecifiedData.dat";
    std::string FBefore;
};

// Every word that becomes part of a record is read in the terminal's encoding: a terminal in the
// Korean code page gets its Korean stored as UTF-8, one in UTF-8 or the C locale gets the same
// bytes refused, and a control character is refused everywhere; a refused text is a usage
// error, and the file stays byte for byte as it was.
TEST_F(TypedText, IsStoredAsUtf8OrRefusedWithTheFileUnchanged) {
    const std::string cp949 = Encoded(Grandmother, "CP949");
    const struct {
        const char* Locale;
        std::vector<std::string> Words;
        std::optional<std::string> Stored; // none: refused
    } cases[] = {
        {"C.UTF-8", {"add", "4", "4", Grandmother}, Grandmother},
        {"C", {"add", "4", "4", Grandmother}, Grandmother},
        {"ko_KR.EUC-KR", {"add", "4", "4", cp949}, Grandmother},
        {"ko_KR.EUC-KR",
         {"add", "4", Encoded("말일", "CP949"), cp949, "--kind", Encoded("제사", "CP949")},
         Grandmother},
        {"C.UTF-8", {"add", "4", "4", cp949}, std::nullopt},
        {"C", {"add", "4", "4", cp949}, std::nullopt},
        {"ko_KR.UTF-8", {"add", "4", "4", "a\xEC\x96"}, std::nullopt},
        {"ko_KR.EUC-KR", {"add", "4", "4", "\xB0"}, std::nullopt},
        {"C.UTF-8", {"add", "4", "4", "할머니\t기일"}, std::nullopt},
        {"C.UTF-8", {"add", "4", "4", "할머니\n기일"}, std::nullopt},
        {"C.UTF-8", {"add", "4", "4", "\x1B[31m할머니"}, std::nullopt},
        {"C.UTF-8", {"add", "4", "4", "할머니\xC2\x9B"}, std::nullopt},
        {"ko_KR.EUC-KR", {"add", "4", "4", "grandma\x7F"}, std::nullopt},
        {"C.UTF-8", {"add", "4", "4", Grandmother, "--kind", "기일\t"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Words[3]);
        const TLocale locale(c.Locale);
        std::vector<std::string> args = {"--data", FData, "anniversary"};
        args.insert(args.end(), c.Words.begin(), c.Words.end());
        const TRun run = Roruv(args);
        if (!c.Stored) {
            EXPECT_EQ(run.Status, ExitUsage);
            EXPECT_NE(run.Err.find("'기념일"), std::string::npos) << run.Err;
            EXPECT_EQ(ReadBytes(FData), FBefore);
            continue;
        }
        ASSERT_EQ(run.Status, ExitOk) << run.Err;
        const std::string id = run.Out.substr(0, run.Out.size() - 1);
        const TSpecifiedDateController stored(FData);
        ASSERT_EQ(stored.Count(), 2);
        for (int i = 0; i < stored.Count(); ++i)
            EXPECT_EQ(stored.Get(i)->Summary(), stored.Get(i)->ID() == id ? *c.Stored : Mother);
        ASSERT_EQ(Roruv({"--data", FData, "anniversary", "delete", id}).Status, ExitOk);
    }
}

} // namespace
