// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time-sheet window on a file store of its own: the account running the tests as the
// user, a pinned clock, the store's place in HORAFLUX_DB, the remembered start profile,
// database and view choices cleared, and the wizard refused unless a test allows it.
#include "ScriptedUi.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "store/clsDatabase.h"
#include "wizard/clsDBAssistent.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QTemporaryDir>

namespace hf::test {

class TimeSheetWindowTest : public ::testing::Test {
protected:
    explicit TimeSheetWindowTest(QDateTime now) : m_now(std::move(now)) {}

    void SetUp() override {
        SetProgram(Program::TimeSheet);
        CurrentUserInfo()->ForceDifferentUser(QString());
        me = GetWinBenutzer();
        Clock::setNow(m_now);
        path = dir.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        DeleteKey(QString::fromLatin1(Key::StartProfil));
        DeleteKey(QString::fromLatin1(Key::Datenbank));   // every store opened remembers its place
        DeleteKey(QString::fromLatin1(Key::ViewWeekends));
        DeleteKey(QString::fromLatin1(Key::ViewHolidays));
        clsDBAssistent::SetRunner([](clsDatabase&, const QStringList&, int, QObject*) {
            ADD_FAILURE() << "wizard shown";
            return false;
        });
    }
    void TearDown() override {
        clsDBAssistent::SetRunner({});
        CurrentUserInfo()->ForceDifferentUser(QString());
        qunsetenv("HORAFLUX_DB");
        Clock::setNow({});
    }

    // Gives a profile its level. The creator of a store is its only administrator and the
    // store keeps one, so a lower level for the running account first makes a stand-in
    // administrator (a rights row without a profile, listed nowhere).
    static bool giveRights(clsDatabase& db, const QString& user, int rights) {
        if (rights != 3 && !db.SetUserRights(QStringLiteral("stand-in.admin"), 3))
            return false;
        return db.SetUserRights(user, rights);
    }

    ScriptedUi ui;
    QTemporaryDir dir;
    QString path;
    QString me;

private:
    QDateTime m_now;
};

} // namespace hf::test
