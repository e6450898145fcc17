// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixture.h"
#include "TestEnvironment.h"
#include "wizard/clsDBAssistent.h"
#include "store/ui/ChooseODBCSource.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace hf;

namespace {

TEST(OdbcSourceDialog, TypedConnectStringIsTriedAndCompleted) {
    if (hf::test::OdbcConnectString().isEmpty())
        GTEST_SKIP() << "no test server (HORAFLUX_TEST_ODBC)";
    frmODBCSource dialog;
    // The test server's data source from its odbc.ini is offered.
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstSources"));
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->findItems(QStringLiteral("HoraFluxTest"), Qt::MatchExactly).isEmpty());

    auto* connect = dialog.findChild<QLineEdit*>(QStringLiteral("txtConnect"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(connect && ok);
    connect->setText(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=nirgends"));
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);   // still open
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("lblError"))->text().isEmpty());
    EXPECT_TRUE(dialog.location().isEmpty());

    // A database of its own: the store builds its tables in it.
    hf::test::ScratchLocation scratch(hf::test::Backend::PostgreSQL);
    ASSERT_TRUE(scratch.error().isEmpty()) << scratch.error().toStdString();
    connect->setText(scratch.location());
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.location().startsWith(QLatin1String("ODBC;")));
    clsDatabase db;
    db.SetDatabasePath(dialog.location());
    EXPECT_TRUE(db.isConnected());
    EXPECT_EQ(db.dialect(), Dialect::PostgreSQL);
}

TEST(DBAssistent, PagesPerProgramAndTheRunner) {
    EXPECT_EQ(clsDBAssistent::PageTypes(Program::Profiles), QStringList({"ucrDBSettingsOpen", "ucrEnd"}));
    const QStringList full = clsDBAssistent::PageTypes(Program::Watcher);
    EXPECT_EQ(full.size(), 9);
    EXPECT_EQ(full.first(), QStringLiteral("ucrStartAssistent"));
    EXPECT_EQ(full.count(QStringLiteral("ucrEnd")), 2);
    EXPECT_EQ(clsDBAssistent::PageTypes(Program::TimeSheet), full);

    // A new handle holds a store that is not connected yet (Show without a runner opens
    // the real wizard, which the wizard's own tests drive).
    clsDBAssistent none;
    EXPECT_FALSE(none.IsOK());
    ASSERT_TRUE(none.GetDatabase());
    EXPECT_FALSE(none.GetDatabase()->isConnected());

    QStringList seen;
    clsDBAssistent::SetRunner([&](clsDatabase& store, const QStringList& pages, int, QObject*) {
        seen = pages;
        return !store.isConnected();
    });
    clsDBAssistent wizard;
    wizard.Show();
    EXPECT_TRUE(wizard.IsOK());
    EXPECT_EQ(seen, clsDBAssistent::PageTypes(CurrentProgram()));
    clsDBAssistent::SetRunner({});
}

} // namespace
