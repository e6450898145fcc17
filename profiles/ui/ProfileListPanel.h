// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QStandardItemModel>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStackedWidget;
class QTreeView;

namespace hf::profiles {

class ProfilesHost;
class frmUserContextMenu;

// The rows' model: the drag text is the selected rows' first-column texts in list
// order, each followed by ";".
class ProfileListModel : public QStandardItemModel {
    Q_OBJECT
public:
    ProfileListModel(Qt::DropAction dragAction, QObject* parent);
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDragActions() const override { return m_action; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Qt::DropAction m_action;
};

// What both list panels share: the caption box, one model shown as icons, list or
// report, the selection handed to the user context menu, the context menu, the double
// click, and the column widths kept in the settings.
class ProfileListPanel : public QWidget {
    Q_OBJECT
public:
    ProfileListPanel(const QString& typeName, const QStringList& columns, Qt::DropAction dragAction,
                     const QString& widthKey, QWidget* parent);
    void Initialize(ProfilesHost* host, frmUserContextMenu* menu);
    // 0 large icons, 2 list, 3 report.
    void SetViewStyle(int style);
    int ViewStyle() const { return m_style; }

    QTreeView* details() const { return m_details; }
    QListView* icons() const { return m_icons; }
    ProfileListModel* model() const { return m_model; }
    // What the views show: the rows that pass the filter, sorted.
    QSortFilterProxyModel* shown() const { return m_proxy; }
    QLineEdit* filter() const { return m_filter; }
    // First-column texts of the selected rows, in list order (whatever the view: an icon
    // selects one cell of its row, the report the whole row).
    QStringList SelectedNames() const;
    // Selects the rows of these names (tests, and selections kept across a refill).
    void SelectNames(const QStringList& names);
    QString Caption() const;

public slots:
    void SaveState();
    void LoadState();

protected:
    void setCaption(const QString& text);
    // Message n of the panel's section, else the designed text.
    QString text(int n, const char* designed = "") const;
    void clearRows();
    void addRow(const QStringList& values);
    // Replaces every row at once: the rows go into a model no view watches, which then
    // takes the old one's place (thousands of accounts fill in one step).
    void setRows(const QList<QStringList>& rows);
    // Hands the selection to the user context menu.
    virtual void CollectSelection() = 0;
    virtual void doubleClicked(const QString& name) = 0;
    virtual void refill() = 0;
    ProfilesHost* host() const { return m_host; }
    frmUserContextMenu* contextMenu() const { return m_menu; }
    clsLocalize m_localize;

private:
    void selectionChanged();
    void contextMenuAt(const QPoint& globalPos);
    void attachModel(ProfileListModel* model);
    QStringList m_columns;
    Qt::DropAction m_dragAction;
    QLabel* m_caption;
    ProfileListModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy;
    QLineEdit* m_filter;
    QStackedWidget* m_stack;
    QTreeView* m_details;
    QListView* m_icons;
    QString m_widthKey;
    int m_style = 3;
    ProfilesHost* m_host = nullptr;
    frmUserContextMenu* m_menu = nullptr;
};

} // namespace hf::profiles
