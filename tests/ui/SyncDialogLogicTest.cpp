// What the sync dialog says, without a widget or a server.
#include "ui/SyncDialogLogic.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncDialogLogic, TheNoticeGivesTheFourCountsAndWhatElseHappened) {
    TSyncResult done;
    done.Counts = {3, 1, 2, 40};
    TSyncResult stopped = done;
    stopped.Cancelled = true;
    TSyncResult conflicts = done;
    conflicts.Conflicts = {"/u/c/a.ics", "/u/c/b.ics"};
    const TLeftOutAnniversaries leftOut = {{"id", "제사", 12, false, {2025}}};
    const std::string counts = "추가 3개, 변경 1개, 삭제 2개, 그대로 40개";

    const struct {
        const TSyncResult& Result;
        TLeftOutAnniversaries LeftOut;
        std::string Keyring;
        std::string Expected;
    } cases[] = {
        {done, {}, "", "서버와 동기화를 완료하였습니다.\r\n" + counts},
        {stopped, {}, "", "동기화를 취소했습니다.\r\n" + counts},
        {conflicts, {}, "",
         "서버와 동기화를 완료하였습니다.\r\n" + counts + "\r\n" + ConflictsMessage(conflicts.Conflicts)},
        {done, leftOut, "", "서버와 동기화를 완료하였습니다.\r\n" + counts + "\r\n" +
                                LeftOutNotice(leftOut, "\r\n")},
        {done, {}, PasswordNotRememberedMessage("no keyring"),
         "서버와 동기화를 완료하였습니다.\r\n" + counts + "\r\n비밀번호를 기억하지 못했습니다. 데스크톱 키링을 쓸 수 없습니다: no keyring"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncDoneNotice(c.Result, c.LeftOut, c.Keyring), c.Expected);
}

TEST(SyncDialogLogic, AnAddressIsNeededAndEachLoginHasItsOwnKeyringEntry) {
    EXPECT_EQ(SyncLoginProblem({" ", "u", "p"}), "서버 주소를 입력하세요.");
    EXPECT_EQ(SyncLoginProblem({"https://h/c/", "", ""}), "");
    EXPECT_NE(PasswordKeyOf("https://h/c/", "a"), PasswordKeyOf("https://h/c/", "b"));
    EXPECT_NE(PasswordKeyOf("https://h/c/", "a"), PasswordKeyOf("https://h/d/", "a"));
}

} // namespace
