// SPDX-License-Identifier: GPL-3.0-or-later
// The widget side of clsLocalize: applying a language file to a widget tree.
#include "QtTranslations.h"
#include "services/LanguageFile.h"
#include "services/Localize.h"
#include "QtUserInterface.h"
#include "TraceWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <optional>

namespace hf {
namespace {

// Walks an object tree and sets texts, tool tips, tab captions and column captions from one
// section of a language file. It only holds a reference to the file, so the file must outlive it.
class Relabeller {
public:
    explicit Relabeller(const LanguageFile& file) : m_file(file) {}

    // Only the children of root are visited. Root itself is labelled by owner.
    void tree(const QString& section, QObject* root) {
        for (QObject* child : root->children())
            object(section, child);
    }

    // The owner's key gives its window title and tool tip. An owner that is not a widget is left
    // unchanged.
    void owner(const QString& section, const QString& key, QObject* obj) {
        if (auto* w = qobject_cast<QWidget*>(obj)) {
            if (auto v = lookup(section, key))
                w->setWindowTitle(*v);
            toolTip(section, key, obj);
        }
    }

private:
    // Any key the file contains is applied, even one whose value is empty. Only a missing key
    // leaves the widget's designed text in place.
    std::optional<QString> lookup(const QString& section, const QString& key) const {
        if (!m_file.contains(section, key))
            return std::nullopt;
        return m_file.value(section, key);
    }

    void object(const QString& section, QObject* obj) {
        auto* w = qobject_cast<QWidget*>(obj);
        // A widget whose type name starts with "ucr" is looked up in a section of its own. Its
        // object name is not looked up in the outer section, and all its descendants use the
        // page's section.
        if (w && TypeName(w).startsWith(QLatin1String("ucr"))) {
            // A page carries its own section, named after its type.
            const QString page = TypeName(w);
            tree(page, w);
            return;
        }
        const QString key = obj->objectName();
        // Objects with no name, or with Qt's internal "qt_" names, are not looked up. Their
        // children are still visited by the next step.
        if (!key.isEmpty() && !key.startsWith(QLatin1String("qt_")))
            control(section, key, obj);
        // The children of an action are not visited. Widgets and every other kind of object, such
        // as layouts, are descended into.
        if (w || qobject_cast<QAction*>(obj) == nullptr)
            tree(section, obj);
    }

    void toolTip(const QString& section, const QString& key, QObject* obj) {
        const QString tipKey = key + QStringLiteral("_ToolTip");
        if (auto* w = qobject_cast<QWidget*>(obj)) {
            // A widget's tool tip is replaced only when it already has one, so the file cannot add
            // tips to controls designed without them. Actions get the tip whenever the key exists.
            if (!w->toolTip().isEmpty())
                if (auto v = lookup(section, tipKey))
                    w->setToolTip(*v);
        } else if (auto* a = qobject_cast<QAction*>(obj)) {
            if (auto v = lookup(section, tipKey))
                a->setToolTip(*v);
        }
    }

    void control(const QString& section, const QString& key, QObject* obj) {
        if (auto v = lookup(section, key)) {
            // The first matching type wins. A separator action keeps no text.
            if (auto* b = qobject_cast<QAbstractButton*>(obj)) b->setText(*v);
            else if (auto* l = qobject_cast<QLabel*>(obj)) l->setText(*v);
            else if (auto* g = qobject_cast<QGroupBox*>(obj)) g->setTitle(*v);
            else if (auto* e = qobject_cast<QLineEdit*>(obj)) e->setText(*v);
            else if (auto* m = qobject_cast<QMenu*>(obj)) m->setTitle(*v);
            else if (auto* d = qobject_cast<QDockWidget*>(obj)) d->setWindowTitle(*v);
            else if (auto* a = qobject_cast<QAction*>(obj)) { if (!a->isSeparator()) a->setText(*v); }
        }
        toolTip(section, key, obj);
        if (auto* tabs = qobject_cast<QTabWidget*>(obj)) {
            // Tab keys count from 1: with key "tabMain", tab index 0 reads "tabMain_Tab1".
            for (int j = 1; j <= tabs->count(); ++j)
                if (auto v = lookup(section, key + QStringLiteral("_Tab%1").arg(j)))
                    tabs->setTabText(j - 1, *v);
        } else if (auto* bar = qobject_cast<QToolBar*>(obj)) {
            int j = 0;
            for (QAction* a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                // Separators are not counted. For a toolbar "tb" with actions A, a separator and
                // B, the keys are "tb_1" and "tb_2", and the first non-separator entry of B's menu
                // is "tb_2_1".
                const QString button = key + QStringLiteral("_%1").arg(++j);
                if (auto v = lookup(section, button))
                    a->setText(*v);
                if (QMenu* menu = a->menu()) {
                    int m = 0;
                    for (QAction* entry : menu->actions())
                        if (!entry->isSeparator())
                            if (auto v = lookup(section, button + QStringLiteral("_%1").arg(++m)))
                                entry->setText(*v);
                }
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(obj)) {
            columns(section, key, view);
        }
    }

    // Column keys count from 1: with key "lvw", column 0 reads "lvw_1".
    void columns(const QString& section, const QString& key, QAbstractItemView* view) {
        if (auto* tree = qobject_cast<QTreeWidget*>(view)) {
            QTreeWidgetItem* header = tree->headerItem();
            for (int j = 1; j <= tree->columnCount(); ++j)
                if (auto v = lookup(section, key + QStringLiteral("_%1").arg(j)))
                    header->setText(j - 1, *v);
            return;
        }
        if (auto* table = qobject_cast<QTableWidget*>(view)) {
            for (int j = 1; j <= table->columnCount(); ++j)
                if (auto v = lookup(section, key + QStringLiteral("_%1").arg(j))) {
                    // A column with no header item gets a new one, which the table takes over.
                    if (QTableWidgetItem* item = table->horizontalHeaderItem(j - 1))
                        item->setText(*v);
                    else
                        table->setHorizontalHeaderItem(j - 1, new QTableWidgetItem(*v));
                }
            return;
        }
        // Other views have their header captions set through their model. A view without a model
        // is skipped.
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        for (int j = 1; j <= model->columnCount(); ++j)
            if (auto v = lookup(section, key + QStringLiteral("_%1").arg(j)))
                model->setHeaderData(j - 1, Qt::Horizontal, *v);
    }

    const LanguageFile& m_file;
};

void RelabelWidgets(const QString& fileName, const QString& section, const QString& name, QObject* owner) {
    // The loaded file lives until the end of this function, which covers the Relabeller's
    // reference to it.
    const auto file = LanguageFile::load(fileName);
    Relabeller r(*file);
    // Children are labelled first, then the owner's own title and tool tip.
    r.tree(section, owner);
    r.owner(section, name, owner);
}

} // namespace

void InstallWidgetHooks() {
    // Registers RelabelWidgets with the core, so relabelling requests reach this widget walk.
    SetWidgetRelabeller(&RelabelWidgets);
    // Qt's own texts follow every switch of the language (the port loads the first).
    SetLanguageSwitchHook([](int id) { LoadQtTranslations(id); });
    InstallTraceWindow();
}

} // namespace hf
