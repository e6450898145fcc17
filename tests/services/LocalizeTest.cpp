// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/LanguageFile.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "services/ui/frmLocalize.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace hf;

namespace {

// QFile truncates, so rewriting a file in the middle of a test replaces its old content.
// ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on after
// a failed open.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Sections are named after the owner: the window's object name, or the class name of a page. Keys
// show the scheme the localizer is expected to follow: the widget name alone for its text, a
// _ToolTip suffix, 1-based _TabN and _N suffixes for tabs and header columns, and _N for toolbar
// actions. For example [New, separator, Delete, Select] maps to objTools_1..3, and _3_1 and _3_2
// are items of action 3's menu. RegString_N are registered messages, and negative N are allowed.
const QByteArray kEnglish = R"([frmProbe]
frmProbe=Time sheet
lblName=Name:
cmdOK=Apply
cmdOK_ToolTip=Saves the entry
objTabs_Tab1=General
objTabs_Tab2=Rules
objList_1=Date
objList_2=Project
objTools_1=New
objTools_2=Delete
objTools_3=Select
objTools_3_1=All
objTools_3_2=None
RegString_1=   First message
RegString_-1=Minus one

[ucrProbePage]
lblInfo=Note

[frmOther]
frmOther=Other window
cmdOK=Apply
)";

// Only cmdOK and message 1 are translated, so under German every other widget keeps the text it
// was designed with.
const QByteArray kGerman = R"([frmProbe]
cmdOK=Übernehmen
RegString_1=Erste Meldung

[frmOther]
cmdOK=Übernehmen
)";

} // namespace

// A page with its own section.
class ucrProbePage : public QWidget {
    Q_OBJECT
public:
    // Its label is looked up in the [ucrProbePage] section. The window gives this page the object
    // name pagRules, so the test at 188 expecting "Note" shows the lookup goes by class name here.
    ucrProbePage() {
        auto* l = new QLabel(QStringLiteral("Hinweis"), this);
        l->setObjectName(QStringLiteral("lblInfo"));
    }
};

// A window designed in German, as every window of the programs is.
class ProbeWindow : public QWidget {
    Q_OBJECT
public:
    // Every child gets an object name equal to its key in the language files. The caller's name
    // picks the section, so two windows of this class can read frmProbe and frmOther.
    explicit ProbeWindow(const QString& name, ProbeWindow* other = nullptr) : m_other(other) {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Zeitkarte"));
        auto* layout = new QVBoxLayout(this);
        // Returns QWidget*, which is why each call site casts back to the concrete type.
        auto add = [&](QWidget* w, const char* objectName) {
            w->setObjectName(QString::fromLatin1(objectName));
            layout->addWidget(w);
            return w;
        };
        add(new QLabel(QStringLiteral("Name:")), "lblName");
        ok = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("Übernehmen")), "cmdOK"));
        ok->setToolTip(QStringLiteral("Speichert den Eintrag"));
        cancel = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("Abbrechen")), "cmdCancel"));
        user = static_cast<QLineEdit*>(add(new QLineEdit(QStringLiteral("anna")), "txtUser"));
        tabs = static_cast<QTabWidget*>(add(new QTabWidget, "objTabs"));
        tabs->addTab(new QWidget, QStringLiteral("Allgemein"));
        tabs->addTab(new QWidget, QStringLiteral("Regeln"));
        list = static_cast<QTreeWidget*>(add(new QTreeWidget, "objList"));
        // Three columns but only objList_1 and objList_2 exist, so the third header keeps "Pause".
        list->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Projekt"), QStringLiteral("Pause")});
        tools = static_cast<QToolBar*>(add(new QToolBar, "objTools"));
        tools->addAction(QStringLiteral("Neu"));
        // The separator takes a slot in actions() but not a number in the keys.
        tools->addSeparator();
        tools->addAction(QStringLiteral("Löschen"));
        QAction* select = tools->addAction(QStringLiteral("Auswahl"));
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("Alle"));
        menu->addAction(QStringLiteral("Keine"));
        select->setMenu(menu);
        page = static_cast<ucrProbePage*>(add(new ucrProbePage, "pagRules"));
        // Runs last in the constructor, once every named child and the page exist, so
        // ImportStrings can reach them all.
        loc.Init(QStringLiteral("Horaflux"), this);
        loc.ImportStrings();
    }

    QPushButton* ok;
    QPushButton* cancel;
    QLineEdit* user;
    QTabWidget* tabs;
    QTreeWidget* list;
    QToolBar* tools;
    ucrProbePage* page;
    clsLocalize loc;
    // Counts ChangeLanguage calls, which the switching test expects to be exactly one per window.
    int changes = 0;
    // Snapshot of the other window's OK text taken inside ChangeLanguage. It shows whether that
    // window was already relabelled when this one recomputed.
    QString otherOkWhenChanged;

public slots:
    // A slot that the language switch is expected to invoke once per open window, after
    // relabelling (see the test at 227).
    void ChangeLanguage() {
        ++changes;
        if (m_other)
            otherOkWhenChanged = m_other->ok->text();
    }

private:
    // Null for the first window, which then records nothing.
    ProbeWindow* m_other;
};

namespace {

class Localizer : public ::testing::Test {
protected:
    // Clearing the settings leaves no language chosen. The index lists English, Deutsch and
    // Espanol in that order, and only the first two get a file. ForgetCurrentLanguage drops any
    // language remembered from an earlier test, so the next window decides again.
    void SetUp() override {
        QSettings(kApplication, kApplication).clear();
        SetProgram(Program::TimeSheet);
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath(QStringLiteral("Horaflux.properties")),
                  "[languages]\nEnglish=9\nDeutsch=7\nEspanol=10\n");
        writeFile(dir.filePath(QStringLiteral("Horaflux.English.properties")), kEnglish);
        writeFile(dir.filePath(QStringLiteral("Horaflux.German.properties")), kGerman);
        SetLocaleFolder(dir.path());
        ForgetCurrentLanguage();
    }
    // Restores the default locale folder so tests without this fixture see the shipped files.
    void TearDown() override {
        SetLocaleFolder({});
        ForgetCurrentLanguage();
        QSettings(kApplication, kApplication).clear();
    }
    // Forgetting after saving is needed because a remembered language would otherwise win over the
    // newly stored one.
    void useLanguage(int id) {
        SaveKey(QString::fromLatin1(Key::Language), QString::number(id));
        ForgetCurrentLanguage();
    }
    QTemporaryDir dir;
};

} // namespace

// Keys found in the English file replace the German design. Widgets without a key (cmdCancel, the
// third column) and user data such as the line edit's content stay as they are.
TEST_F(Localizer, GermanDesignRelabelledFromTheEnglishFile) {
    useLanguage(9);
    ProbeWindow w(QStringLiteral("frmProbe"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Time sheet"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblName"))->text(), QStringLiteral("Name:"));
    EXPECT_EQ(w.ok->text(), QStringLiteral("Apply"));
    EXPECT_EQ(w.ok->toolTip(), QStringLiteral("Saves the entry"));
    EXPECT_EQ(w.cancel->text(), QStringLiteral("Abbrechen"));  // no key: designed text stays
    EXPECT_EQ(w.user->text(), QStringLiteral("anna"));
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(w.tabs->tabText(1), QStringLiteral("Rules"));
    EXPECT_EQ(w.list->headerItem()->text(0), QStringLiteral("Date"));
    EXPECT_EQ(w.list->headerItem()->text(1), QStringLiteral("Project"));
    EXPECT_EQ(w.list->headerItem()->text(2), QStringLiteral("Pause"));
    const QList<QAction*> actions = w.tools->actions();  // separator is not counted
    EXPECT_EQ(actions[0]->text(), QStringLiteral("New"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Delete"));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Select"));
    EXPECT_EQ(actions[3]->menu()->actions()[0]->text(), QStringLiteral("All"));
    EXPECT_EQ(actions[3]->menu()->actions()[1]->text(), QStringLiteral("None"));
    EXPECT_EQ(w.page->findChild<QLabel*>(QStringLiteral("lblInfo"))->text(), QStringLiteral("Note"));
    // The leading spaces of "   First message" are expected to be trimmed. Message 2 has no key
    // and reads as an empty string.
    EXPECT_EQ(w.loc.getRegisteredString(1), QStringLiteral("First message"));
    EXPECT_EQ(w.loc.getRegisteredString(-1), QStringLiteral("Minus one"));
    EXPECT_EQ(w.loc.getRegisteredString(2), QString());
}

// The folder does not exist, so even with English stored no text changes, and every message, id 0
// included, is empty.
TEST_F(Localizer, WithoutLocaleFolderGermanTextsStayAndMessagesAreEmpty) {
    SetLocaleFolder(dir.filePath(QStringLiteral("nothing-here")));
    useLanguage(9);
    ProbeWindow w(QStringLiteral("frmProbe"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zeitkarte"));
    EXPECT_EQ(w.ok->text(), QStringLiteral("Übernehmen"));
    EXPECT_EQ(w.ok->toolTip(), QStringLiteral("Speichert den Eintrag"));
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(w.list->headerItem()->text(0), QStringLiteral("Datum"));
    EXPECT_EQ(w.page->findChild<QLabel*>(QStringLiteral("lblInfo"))->text(), QStringLiteral("Hinweis"));
    for (int n : {-1, 0, 1, 2})
        EXPECT_EQ(w.loc.getRegisteredString(n), QString()) << n;
    // Initialised with an owner name instead of a widget, the way non-window classes use it. It
    // still finds nothing.
    clsLocalize cls;
    cls.Init(QStringLiteral("Horaflux"), QStringLiteral("clsDatabase"));
    EXPECT_EQ(cls.getRegisteredString(1), QString());
    EXPECT_EQ(AvailableLanguages().size(), 1);  // only the end entry
}

// With nothing chosen the German system locale selects id 7 (Deutsch in the index). Once the
// German file is gone, the next window falls back to 9 and English texts.
TEST_F(Localizer, NoChosenLanguageFollowsTheGermanSystemElseEnglish) {
    ASSERT_FALSE(LanguageChosen());
    ASSERT_EQ(QLocale().language(), QLocale::German);  // pinned by the test main
    {
        ProbeWindow w(QStringLiteral("frmProbe"));
        EXPECT_EQ(CurrentLanguage(), 7);
        EXPECT_EQ(w.loc.Language(), 7);
        EXPECT_EQ(w.loc.getRegisteredString(1), QStringLiteral("Erste Meldung"));
    }
    QFile::remove(dir.filePath(QStringLiteral("Horaflux.German.properties")));
    ProbeWindow w(QStringLiteral("frmProbe"));
    EXPECT_EQ(w.loc.Language(), 9);
    EXPECT_EQ(w.ok->text(), QStringLiteral("Apply"));
}

// Both windows are relabelled and each ChangeLanguage runs once. The id is stored and counts as
// chosen afterwards.
TEST_F(Localizer, SwitchingLanguageRelabelsEveryOpenWindowBeforeAnyRecomputes) {
    useLanguage(7);
    ProbeWindow probe(QStringLiteral("frmProbe"));
    ProbeWindow other(QStringLiteral("frmOther"), &probe);
    EXPECT_EQ(probe.windowTitle(), QStringLiteral("Zeitkarte"));
    EXPECT_EQ(other.ok->text(), QStringLiteral("Übernehmen"));

    // 9 is English in the fixture's index.
    ChooseLanguage(9);
    EXPECT_EQ(probe.windowTitle(), QStringLiteral("Time sheet"));
    EXPECT_EQ(probe.ok->text(), QStringLiteral("Apply"));
    EXPECT_EQ(probe.tabs->tabText(1), QStringLiteral("Rules"));
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Other window"));
    EXPECT_EQ(other.ok->text(), QStringLiteral("Apply"));
    EXPECT_EQ(probe.changes, 1);
    EXPECT_EQ(other.changes, 1);
    // "frmOther" recomputes first, and already sees the other window relabelled.
    EXPECT_EQ(other.otherOkWhenChanged, QStringLiteral("Apply"));
    EXPECT_EQ(ReadKey(QString::fromLatin1(Key::Language)), QStringLiteral("9"));
    EXPECT_TRUE(LanguageChosen());

    // Switching back relabels cmdOK from the German file, and message 1 follows the new language.
    ChooseLanguage(7);
    EXPECT_EQ(probe.ok->text(), QStringLiteral("Übernehmen"));
    EXPECT_EQ(probe.loc.getRegisteredString(1), QStringLiteral("Erste Meldung"));
}

// 12 is neither in the index nor backed by a file. It is still adopted and stored, the widgets
// keep their English texts, and messages become empty.
TEST_F(Localizer, ChosenLanguageWithoutFileIsKeptAndStored) {
    useLanguage(9);
    ProbeWindow w(QStringLiteral("frmProbe"));
    ChooseLanguage(12);  // French: no file
    EXPECT_EQ(CurrentLanguage(), 12);
    EXPECT_EQ(ReadKey(QString::fromLatin1(Key::Language)), QStringLiteral("12"));
    EXPECT_EQ(w.loc.Language(), 12);
    EXPECT_EQ(w.ok->text(), QStringLiteral("Apply"));  // unchanged
    EXPECT_EQ(w.loc.getRegisteredString(1), QString());
}

// Init with an owner name already in use replaces the registry entry, so the lookup returns the
// newer object.
TEST_F(Localizer, RegistryKeyedByOwnerName) {
    auto first = std::make_unique<clsLocalize>();
    first->Init(QStringLiteral("Horaflux"), QStringLiteral("clsSummary"));
    EXPECT_EQ(RegisteredLocalizer(QStringLiteral("clsSummary")), first.get());
    auto second = std::make_unique<clsLocalize>();
    second->Init(QStringLiteral("Horaflux"), QStringLiteral("clsSummary"));
    EXPECT_EQ(RegisteredLocalizer(QStringLiteral("clsSummary")), second.get());
    first.reset();  // whichever ends first removes the shared entry
    EXPECT_EQ(RegisteredLocalizer(QStringLiteral("clsSummary")), nullptr);
    second.reset();
    EXPECT_EQ(RegisteredLocalizer(QStringLiteral("clsSummary")), nullptr);

    // A localizer without a widget gets its language-change notice through the handler instead of
    // a slot.
    int changed = 0;
    clsLocalize cls;
    cls.Init(QStringLiteral("Horaflux"), QStringLiteral("clsDatabase"));
    cls.SetChangeLanguageHandler([&] { ++changed; });
    ChooseLanguage(9);
    EXPECT_EQ(changed, 1);
}

// The list keeps the index file's order, includes Espanol though it has no file, and ends with an
// entry of empty name and id 0.
TEST_F(Localizer, OfferedLanguagesInFileOrderWithEndEntry) {
    const QList<LanguageEntry> langs = AvailableLanguages();
    ASSERT_EQ(langs.size(), 4);
    EXPECT_EQ(langs[0].name, QStringLiteral("English"));
    EXPECT_EQ(langs[0].id, 9);
    EXPECT_EQ(langs[1].name, QStringLiteral("Deutsch"));
    EXPECT_EQ(langs[2].id, 10);
    EXPECT_EQ(langs[3].name, QString());
    EXPECT_EQ(langs[3].id, 0);
}

// Ids with no language name, including gaps, 128 and -1, map to an empty string.
TEST(LanguageFileNames, Table) {
    const struct { int id; const char* name; } cases[] = {
        {0, "Neutral"}, {7, "German"}, {9, "English"}, {10, "Espanol"}, {22, "Portuguese"}, {23, ""},
        {41, "Farsi"}, {47, "Fyromacedonian"}, {101, "Divehi"}, {127, "Invariant"}, {128, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFileName(c.id), QString::fromLatin1(c.name)) << c.id;
    EXPECT_EQ(PrimaryLanguageId(QLocale::German), 7);
    EXPECT_EQ(PrimaryLanguageId(QLocale::English), 9);
}

// Expected parser rules. Lines starting with ';' or '#' are comments, and section and key names
// match case-insensitively. Surrounding spaces and quotes are stripped, with the first duplicate
// kept. Values are cut at 1023 characters (1500 'x' read back as 1023), CR before LF is dropped,
// and text is read as UTF-8.
TEST(LanguageFileReader, ValuesAsTheProgramsExpectThem) {
    QByteArray text = "; comment\n[Sec]\nKey= \"quoted\" \nkey=second\nLong=" + QByteArray(1500, 'x') + "\r\n"
                      "CRLF=line\r\n# other comment\nUmlaut=Übernehmen\n";
    const LanguageFile f = LanguageFile::parse(text);
    EXPECT_EQ(f.value(QStringLiteral("sec"), QStringLiteral("KEY")), QStringLiteral("quoted"));  // first one counts
    EXPECT_EQ(f.value(QStringLiteral("Sec"), QStringLiteral("Long")).size(), 1023);
    EXPECT_EQ(f.value(QStringLiteral("Sec"), QStringLiteral("CRLF")), QStringLiteral("line"));
    EXPECT_EQ(f.value(QStringLiteral("Sec"), QStringLiteral("Umlaut")), QStringLiteral("Übernehmen"));
    EXPECT_EQ(f.value(QStringLiteral("Sec"), QStringLiteral("none"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(f.contains(QStringLiteral("Other"), QStringLiteral("Key")));
    // The explicit length 12 keeps the embedded NUL inside the array; the value is expected to end
    // there, giving "ab".
    const LanguageFile nul = LanguageFile::parse(QByteArray("[S]\nK=ab\0cd\n", 12));
    EXPECT_EQ(nul.value(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("ab"));
}

// An empty folder selects the shipped files. Each program must offer German then English plus the
// end entry, and each file needs the title keys of the services' own dialogs.
TEST(ShippedLanguageFiles, OfferGermanAndEnglishWithTheSectionsOfTheServices) {
    SetLocaleFolder({});
    for (Program p : {Program::TimeSheet, Program::Profiles}) {
        SetProgram(p);
        const QList<LanguageEntry> langs = AvailableLanguages();
        ASSERT_EQ(langs.size(), 3) << ProgramName().toStdString() << " in " << LocaleFolder().toStdString();
        EXPECT_EQ(langs[0].id, 7);
        EXPECT_EQ(langs[1].id, 9);
        for (int id : {7, 9}) {
            const auto file = LanguageFile::load(LanguageFilePath(ProgramName(), id));
            for (const char* section : {"frmLocalize", "frmLogging"})
                EXPECT_TRUE(file->contains(QString::fromLatin1(section), QString::fromLatin1(section))) << section;
            EXPECT_TRUE(file->contains(QStringLiteral("ucrHFLanguage"), QStringLiteral("fraLanguage")));
        }
    }
    // Puts back the program the other fixture-less tests run as.
    SetProgram(Program::Tool);
}

// The stored Deutsch is preselected, and the dialog itself shows the German title. For id 12,
// English would be the fallback, but it is not selected while it heads the list, so no row is
// current. Rewriting the index with Deutsch first lets English be selected; OK then stores 9 and
// hides the dialog.
TEST_F(Localizer, LanguageDialogSelectsCurrentOrEnglishAndChooses) {
    useLanguage(7);
    {
        frmLocalize dlg;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Spracheinstellungen"));
        EXPECT_EQ(dlg.languages()->count(), 3);
        EXPECT_EQ(dlg.languages()->currentItem()->text(), QStringLiteral("Deutsch"));
    }
    // A language not offered: English is selected, but not when it is the first entry.
    useLanguage(12);
    {
        frmLocalize dlg;
        EXPECT_EQ(dlg.languages()->currentRow(), -1);
    }
    writeFile(dir.filePath(QStringLiteral("Horaflux.properties")), "[languages]\nDeutsch=7\nEnglish=9\n");
    {
        frmLocalize dlg;
        EXPECT_EQ(dlg.languages()->currentItem()->text(), QStringLiteral("English"));
        dlg.cmdOK_Click();
        EXPECT_TRUE(dlg.OK());
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(ReadKey(QString::fromLatin1(Key::Language)), QStringLiteral("9"));
    }
}

// The English file is extended so the page's group box has a caption. Row 1 is Deutsch because the
// fixture's index lists English first; Save makes it current and stores it.
TEST_F(Localizer, LanguagePageSavesTheChoice) {
    writeFile(dir.filePath(QStringLiteral("Horaflux.English.properties")),
              kEnglish + "\n[ucrHFLanguage]\nfraLanguage=Language\n");
    useLanguage(9);
    ucrHFLanguage page;
    EXPECT_EQ(page.StepName(), QStringLiteral("Template"));
    EXPECT_TRUE(page.Validate());
    EXPECT_EQ(page.findChild<QGroupBox*>(QStringLiteral("fraLanguage"))->title(), QStringLiteral("Language"));
    EXPECT_EQ(page.languages()->currentItem()->text(), QStringLiteral("English"));
    page.languages()->setCurrentRow(1);  // Deutsch
    page.Save();
    EXPECT_EQ(CurrentLanguage(), 7);
    EXPECT_EQ(ReadKey(QString::fromLatin1(Key::Language)), QStringLiteral("7"));
}

#include "LocalizeTest.moc"
