// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/options/frmPrgOptionen.h"

#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "services/ui/FormControls.h"
#include "session/Session.h"
#include "services/ui/frmLocalize.h"
#include "store/clsDatabase.h"
#include "timesheet/options/PageFrames.h"
#include "options/ui/OptionPages.h"
#include "wizard/DatabaseWizardStore.h"
#include "wizard/WizardPages.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hf::timesheet {

// Only rights level 3 together with database version 1 gets the protection page.
bool OffersDatabaseProtection(int rightsLevel, int databaseVersion) { return rightsLevel == 3 && databaseVersion == 1; }

// The setting is trimmed before comparing, so " 60 " counts as sixty; any other text, empty
// included, selects the 100 units.
bool IsSixtyUnits(const QString& setting) { return setting.trimmed() == QLatin1String("60"); }

frmPrgOptionen::frmPrgOptionen(std::shared_ptr<clsDatabase> db, const QString& runningAccount, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_host(std::make_unique<FixedPageHost>()) {
    FuncTrace trace("frmPrgOptionen.Form_Load()");
    setObjectName(QStringLiteral("frmPrgOptionen"));
    setWindowTitle(QStringLiteral("Horaflux Optionen"));
    setModal(true);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("objOptionTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(190);
    m_tree->setMaximumWidth(240);
    // A click reaches nodeClicked directly, and so does every change of the current item, so
    // keyboard moves in the tree also switch the page; a null current item is ignored.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { nodeClicked(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            nodeClicked(item);
    });
    m_pages = new QStackedWidget(this);

    m_format = new QGroupBox(QStringLiteral("Formatierung"), m_pages);
    m_format->setObjectName(QStringLiteral("objFormat"));
    auto* input = new QGroupBox(QStringLiteral("Eingabeformat"), m_format);
    input->setObjectName(QStringLiteral("fraEingabeformat"));
    m_in60 = NamedOption("optInput60", "60er Zeiteinheiten", input);
    m_in100 = NamedOption("optInput100", "100er Zeiteinheiten", input);
    auto* inLayout = new QVBoxLayout(input);
    inLayout->addWidget(m_in60);
    inLayout->addWidget(m_in100);
    auto* output = new QGroupBox(QStringLiteral("Ausgabeformat"), m_format);
    output->setObjectName(QStringLiteral("fraAusgabeformat"));
    m_out60 = NamedOption("optOutput60", "60er Zeiteinheiten", output);
    m_out100 = NamedOption("optOutput100", "100er Zeiteinheiten", output);
    auto* outLayout = new QVBoxLayout(output);
    outLayout->addWidget(m_out60);
    outLayout->addWidget(m_out100);
    auto* formatLayout = new QVBoxLayout(m_format);
    formatLayout->addWidget(input);
    formatLayout->addWidget(output);
    formatLayout->addStretch();

    m_language = new ucrHFLanguage(m_pages);
    m_screenSaver = new watcher::ucrScreenSaverControl(m_pages);
    m_logging = new watcher::ucrLoggingControl(m_pages);
    m_varianz = new watcher::ucrVarianzControl(m_pages);
    // Only the formatting frame and the protection page are wrapped by addFramed; the four control
    // pages go into the stack as they are, which showNode and currentPage both allow for.
    addFramed(m_format);
    for (QWidget* page : {static_cast<QWidget*>(m_language), static_cast<QWidget*>(m_screenSaver),
                          static_cast<QWidget*>(m_logging), static_cast<QWidget*>(m_varianz)})
        m_pages->addWidget(page);
    // The protection page, and the store it writes through, exist only for a connected store and a
    // rights level and version that OffersDatabaseProtection accepts; with a null db neither is
    // created.
    if (m_db && m_db->isConnected()
        && OffersDatabaseProtection(m_db->GetUserRights(runningAccount), m_db->GetDatabaseVersion())) {
        m_store = std::make_unique<DatabaseWizardStore>(m_db);
        m_protection = new ucrDatabaseProtection(m_pages);
        addFramed(m_protection);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKButton_Click(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addWidget(m_pages, 1);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addWidget(buttons);

    // Strings are imported before buildTree, because the tree's texts come from msg.
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    buildTree();

    (IsSixtyUnits(ReadKey(QString::fromLatin1(Key::Zeiteinheiten), QStringLiteral("60"))) ? m_in60 : m_in100)->setChecked(true);
    (IsSixtyUnits(ReadKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe), QStringLiteral("100"))) ? m_out60 : m_out100)
        ->setChecked(true);
    // The unit buttons above default to 60 for input and 100 for output when no setting is saved;
    // the pages load their own values next.
    m_screenSaver->Initialize();
    m_logging->Initialize();
    m_varianz->Initialize();
    m_language->Initialize();
    if (m_protection) {
        m_protection->Initialize(m_store.get(), m_host.get());
        m_protection->Load(m_store.get());
    }
    showNode(QStringLiteral("nodeFormatierung"));
}

frmPrgOptionen::~frmPrgOptionen() = default;

void frmPrgOptionen::ChangeLanguage() {
    m_loc.ImportStrings();
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        // This map is built once and must match the text numbers in buildTree; nodeWatcher has no
        // entry and keeps its fixed text "Watcher".
        static const QHash<QString, int> numbers = {
            {QStringLiteral("$"), 1},           {QStringLiteral("nodeProgramm"), 2},   {QStringLiteral("nodeFormatierung"), 3},
            {QStringLiteral("nodeLanguage"), 8}, {QStringLiteral("nodeSchoner"), 4},   {QStringLiteral("nodePausenzeit"), 5},
            {QStringLiteral("nodeGenauigkeit"), 6}, {QStringLiteral("nodeDB"), 7}};
        // Only nodes that were built are walked, so a missing nodeDB costs nothing; a built node
        // absent from the map keeps its text.
        if (numbers.contains(it.key()))
            it.value()->setText(0, msg(numbers.value(it.key())));
    }
}

QString frmPrgOptionen::msg(int n) const {
    return m_loc.getRegisteredString(n);
}

void frmPrgOptionen::buildTree() {
    // A text of 0 means a fixed caption instead of a language string; a null parent makes a
    // top-level item.
    struct Node { const char* key; int text; const char* parent; QWidget* page; };
    // Each parent must come earlier in the array than its children, since the parent item is
    // looked up in m_nodes while the child is created.
    const Node nodes[] = {
        {"$", 1, nullptr, nullptr},
        {"nodeProgramm", 2, "$", nullptr},
        {"nodeFormatierung", 3, "nodeProgramm", m_format},
        {"nodeLanguage", 8, "nodeProgramm", m_language},
        {"nodeWatcher", 0, "$", nullptr},
        {"nodeSchoner", 4, "nodeWatcher", m_screenSaver},
        {"nodePausenzeit", 5, "nodeWatcher", m_logging},
        {"nodeGenauigkeit", 6, "nodeWatcher", m_varianz},
        {"nodeDB", 7, "$", m_protection},
    };
    for (const Node& n : nodes) {
        const QString key = QString::fromLatin1(n.key);
        // Without a protection page its node is left out; no later node has nodeDB as parent.
        if (key == QLatin1String("nodeDB") && !m_protection)
            continue;
        const QString text = n.text ? msg(n.text) : QStringLiteral("Watcher");
        QTreeWidgetItem* item = n.parent ? new QTreeWidgetItem(m_nodes.value(QString::fromLatin1(n.parent)), {text})
                                         : new QTreeWidgetItem(m_tree, {text});
        item->setData(0, Qt::UserRole, key);
        m_nodes.insert(key, item);
        // Nodes without a page (the root and the two groups) get no m_pageOf entry, so showNode
        // ignores them.
        if (n.page)
            m_pageOf.insert(key, n.page);
    }
    for (const char* open : {"$", "nodeProgramm", "nodeWatcher"})
        m_nodes.value(QString::fromLatin1(open))->setExpanded(true);
}

void frmPrgOptionen::nodeClicked(QTreeWidgetItem* item) {
    FuncTrace trace("frmPrgOptionen.objOptionTree_Click()");
    if (item->childCount() > 0)
        return;
    showNode(item->data(0, Qt::UserRole).toString());
}

// The watcher's and the language page keep a layout margin of their own; the formatting
// frame and the wizard's protection page get the same, so every page starts at one place.
void frmPrgOptionen::addFramed(QWidget* page) {
    auto* frame = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(page);
    m_pages->addWidget(frame);
}

void frmPrgOptionen::showNode(const QString& key) {
    QWidget* page = m_pageOf.value(key);
    // Keys without a page, including unknown ones, leave the shown page as it is.
    if (!page)
        return;
    // A page added by addFramed is shown through its frame; a page added directly is shown itself.
    m_pages->setCurrentWidget(page->parentWidget() == m_pages ? page : page->parentWidget());
    if (QTreeWidgetItem* item = m_nodes.value(key); item && m_tree->currentItem() != item) {
        // Blocking signals stops currentItemChanged from running nodeClicked, and so showNode, a
        // second time.
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(item);
    }
}

QWidget* frmPrgOptionen::currentPage() const {
    QWidget* shown = m_pages->currentWidget();
    // The shown stack entry is mapped back to its page, unwrapping a frame; when no page matches,
    // the stack's own widget is returned.
    for (QWidget* page : m_pageOf)
        if (page == shown || page->parentWidget() == shown)
            return page;
    return shown;
}

bool frmPrgOptionen::saveProtection() {
    // With no protection page there is nothing to save, and OK goes on.
    if (!m_protection)
        return true;
    // A failed validation keeps the dialog open before anything is written to the store.
    if (!m_protection->ValidateOnly())
        return false;
    WaitCursor wait;
    if (m_protection->Save() && m_db->isConnected())
        return true;
    // A failed change of the key may leave the file closed: open it again as it was.
    const QString path = m_db->GetDatabasePath();
    // The same path is set again, and once more when the store is still not connected; false keeps
    // the dialog open either way.
    m_db->SetDatabasePath(path);
    if (!m_db->isConnected())
        m_db->SetDatabasePath(path);
    return false;
}

void frmPrgOptionen::OKButton_Click() {
    FuncTrace trace("frmPrgOptionen.OKButton_Click()");
    // The units and the control pages are saved before the protection step, so they stay saved
    // even when that step keeps the dialog open.
    SaveKey(QString::fromLatin1(Key::Zeiteinheiten), m_in60->isChecked() ? QStringLiteral("60") : QStringLiteral("100"));
    SaveKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe),
            m_out60->isChecked() ? QStringLiteral("60") : QStringLiteral("100"));
    m_screenSaver->Save();
    m_logging->Save();
    m_varianz->Save();
    m_language->Save();
    if (!saveProtection())
        return;
    // m_ok is set only on this path, so EditOptions returns true only after OK passed the
    // protection step.
    m_ok = true;
    accept();
}

bool EditOptions(QWidget* owner, const QString& runningAccount) {
    // CurrentDatabase may give no store; the dialog then opens without the protection page.
    frmPrgOptionen dialog(CurrentDatabase(), runningAccount, owner);
    dialog.exec();
    return dialog.isOK();
}

} // namespace hf::timesheet
