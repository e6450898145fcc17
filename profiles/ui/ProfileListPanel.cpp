// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProfileListPanel.h"
#include "Host.h"
#include "frmUserContextMenu.h"

#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "logic/ProfilesLogic.h"
#include "CaptionBar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QMimeData>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace hf::profiles {

namespace {
// Widths are kept in twips, as the settings have always held them.
constexpr int kTwipsPerPixel = 15;
}

// The drag action given here is the one supportedDragActions reports for every drag out of this
// model.
ProfileListModel::ProfileListModel(Qt::DropAction dragAction, QObject* parent)
    : QStandardItemModel(parent), m_action(dragAction) {}

QStringList ProfileListModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

// Several cells of one row can arrive here, because the report view selects whole rows. The rows
// are de-duplicated and sorted ascending by this model's row number, so each name appears once.
// For example, cells in rows 4, 2 and 4 give rows 2 and 4. Under Qt's drag convention, the drag
// takes ownership of the returned QMimeData.
QMimeData* ProfileListModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    for (const QModelIndex& i : indexes)
        if (!rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (int r : rows)
        names << item(r, 0)->text();
    auto* data = new QMimeData;
    data->setText(DragText(names));
    return data;
}

// Every item can be dragged, but none is editable and none accepts a drop, so the panel only ever
// acts as a drag source.
Qt::ItemFlags ProfileListModel::flags(const QModelIndex& index) const {
    return (QStandardItemModel::flags(index) | Qt::ItemIsDragEnabled) & ~Qt::ItemIsEditable & ~Qt::ItemIsDropEnabled;
}

// Builds the caption box, the filter line and two views over one proxy model, then stacks the
// views. The report view is shown first, which matches the default m_style of 3.
ProfileListPanel::ProfileListPanel(const QString& typeName, const QStringList& columns, Qt::DropAction dragAction,
                                   const QString& widthKey, QWidget* parent)
    : QWidget(parent), m_columns(columns), m_dragAction(dragAction), m_widthKey(widthKey) {
    setObjectName(typeName);
    // CaptionBar gets the address of m_caption, and setCaption and Caption later use that label.
    QWidget* box = CaptionBar("objPictureBox", QString(), this, &m_caption);
    // Thousands of accounts: the filter keeps the rows whose any column holds the text.
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setClearButtonEnabled(true);
    m_proxy = new QSortFilterProxyModel(this);
    // A key column of -1 makes the proxy search every column of a row, not just the first.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The text is matched as a fixed substring, so characters such as '*' or '.' have no
        // pattern meaning.
        m_proxy->setFilterFixedString(t);
        // Rows filtered away leave the selection without a signal.
        selectionChanged();
    });

    m_details = new QTreeView(this);
    m_details->setObjectName(QStringLiteral("objUserList"));
    m_icons = new QListView(this);
    m_icons->setObjectName(QStringLiteral("objUserListIcons"));
    // Both views get identical settings, so switching the stack keeps drag, multi-selection, the
    // context menu and double click working the same way.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setDragEnabled(true);
        v->setDragDropMode(QAbstractItemView::DragOnly);
        v->setDefaultDropAction(dragAction);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in viewport coordinates and is mapped to global coordinates,
        // because the host pops the menu up on the screen.
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& pos) { contextMenuAt(v->viewport()->mapToGlobal(pos)); });
        // A double click on any column reports the first-column text of the same row.
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid())
                doubleClicked(index.sibling(index.row(), 0).data().toString());
        });
    }
    m_details->setModel(m_proxy);
    m_icons->setModel(m_proxy);
    // The icon view takes over the report's selection model, so a selection survives a style
    // switch. setSelectionModel does not delete the model it replaces, so the icon view's own one
    // is deleted here.
    QItemSelectionModel* own = m_icons->selectionModel();
    m_icons->setSelectionModel(m_details->selectionModel());
    delete own;
    // Only the shared selection model is connected, so each selection change is handled once,
    // whichever view caused it.
    connect(m_details->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setSortingEnabled(true);
    // Sorting by column -1 keeps the model's own row order until the user clicks a header.
    m_details->sortByColumn(-1, Qt::AscendingOrder);
    m_details->setAllColumnsShowFocus(true);
    // When this first model is attached, m_model is still null, so attachModel carries over no
    // widths.
    auto* model = new ProfileListModel(dragAction, this);
    model->setHorizontalHeaderLabels(columns);
    attachModel(model);
    // Room for a domain name and a display name; the stored widths replace these.
    for (int c = 0; c < columns.size(); ++c)
        m_details->setColumnWidth(c, c == 0 ? 190 : c == 1 ? 150 : 140);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_icons);
    m_stack->addWidget(m_details);
    m_stack->setCurrentWidget(m_details);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(box);
    layout->addWidget(m_filter);
    layout->addWidget(m_stack, 1);
}

// Until this runs, m_host and m_menu are null, so selection changes only call CollectSelection and
// the context menu does nothing.
void ProfileListPanel::Initialize(ProfilesHost* host, frmUserContextMenu* menu) {
    m_host = host;
    m_menu = menu;
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
    m_filter->setPlaceholderText(text(30, "Filter: Profil oder Name"));
}

// The menu receives the selected names before the subclass's CollectSelection runs.
void ProfileListPanel::selectionChanged() {
    if (m_menu)
        m_menu->SetSelectedNames(SelectedNames());
    CollectSelection();
}

QString ProfileListPanel::text(int n, const char* designed) const {
    return m_localize.getRegisteredString(n, designed);
}

// Style 3 only switches to the report. Style 0 gives icons on a 110×70 grid with 32-pixel images.
// Any other value, 2 included, gives a wrapping top-to-bottom list with 16-pixel images.
void ProfileListPanel::SetViewStyle(int style) {
    m_style = style;
    if (style == 3) {
        m_stack->setCurrentWidget(m_details);
        return;
    }
    m_icons->setViewMode(style == 0 ? QListView::IconMode : QListView::ListMode);
    m_icons->setFlow(style == 0 ? QListView::LeftToRight : QListView::TopToBottom);
    m_icons->setWrapping(true);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    m_icons->setGridSize(style == 0 ? QSize(110, 70) : QSize());
    m_icons->setIconSize(style == 0 ? QSize(32, 32) : QSize(16, 16));
    m_stack->setCurrentWidget(m_icons);
}

void ProfileListPanel::setCaption(const QString& t) { m_caption->setText(t); }
QString ProfileListPanel::Caption() const { return m_caption->text(); }

// After the rows are removed, the menu's profiles and selection are emptied as well, and its menus
// are enabled again.
void ProfileListPanel::clearRows() {
    m_model->removeRows(0, m_model->rowCount());
    if (m_menu) {
        m_menu->ClearProfils();
        m_menu->SetSelectedNames({});
        m_menu->EnableMenus();
    }
}

// The icon is created once, on the first call. values needs at least one entry, because the first
// item carries the icon.
void ProfileListPanel::addRow(const QStringList& values) {
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    QList<QStandardItem*> items;
    for (const QString& v : values)
        items << new QStandardItem(v);
    items.first()->setIcon(icon);
    m_model->appendRow(items);
}

// The column widths are read from the report view before the swap and set again afterwards, up to
// the old model's column count. The old model is deleted through the event loop rather than at
// once.
void ProfileListPanel::attachModel(ProfileListModel* model) {
    QList<int> widths;
    if (m_model)
        for (int c = 0; c < m_model->columnCount(); ++c)
            widths << m_details->columnWidth(c);
    ProfileListModel* old = m_model;
    m_model = model;
    m_proxy->setSourceModel(model);
    for (int c = 0; c < widths.size(); ++c)
        m_details->setColumnWidth(c, widths.at(c));
    if (old)
        old->deleteLater();
}

// This reads m_model's header captions, which is possible because the constructor always attaches
// a model first.
void ProfileListPanel::setRows(const QList<QStringList>& rows) {
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    auto* model = new ProfileListModel(m_dragAction, this);
    model->setHorizontalHeaderLabels(m_columns);
    // Captions relabelled from the language file stay.
    for (int c = 0; c < m_model->columnCount() && c < model->columnCount(); ++c)
        model->setHeaderData(c, Qt::Horizontal, m_model->headerData(c, Qt::Horizontal));
    // The row count is set first, so setItem fills existing rows. A row shorter than the column
    // list leaves its last cells empty.
    model->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& values = rows.at(r);
        for (int c = 0; c < values.size(); ++c) {
            auto* item = new QStandardItem(values.at(c));
            if (c == 0)
                item->setIcon(icon);
            model->setItem(r, c, item);
        }
    }
    attachModel(model);
    if (m_menu) {
        m_menu->ClearProfils();
        m_menu->SetSelectedNames({});
        m_menu->EnableMenus();
    }
}

// The selected indexes belong to the proxy, so the names follow the displayed (filtered and
// sorted) order. For example, cells (3,0), (3,1) and (1,0) give rows 1 and 3.
QStringList ProfileListPanel::SelectedNames() const {
    // Any selected cell counts for its row: the icon view selects only the first column.
    QList<int> rows;
    for (const QModelIndex& i : m_details->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (int r : rows)
        names << m_proxy->index(r, 0).data().toString();
    return names;
}

// Only rows that pass the filter can be selected, each from column 0 through the last column.
// Names not shown are ignored, and an empty list clears the selection.
void ProfileListPanel::SelectNames(const QStringList& names) {
    QItemSelection selection;
    const int last = m_proxy->columnCount() - 1;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        if (names.contains(m_proxy->index(r, 0).data().toString()))
            selection.select(m_proxy->index(r, 0), m_proxy->index(r, last));
    m_details->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ProfileListPanel::contextMenuAt(const QPoint& globalPos) {
    // The selection is refreshed first, so the menu acts on what is selected at the moment it
    // opens.
    selectionChanged();
    if (!m_host || !m_menu)
        return;
    m_host->PopupContextMenu(globalPos);
    // After the popup closes, a menu that reports HasToUpdate makes the subclass fill the rows
    // again.
    if (m_menu->HasToUpdate())
        refill();
}

// Keys are numbered from 1 and widths are stored in twips. For example, column 0 at 200 pixels
// writes widthKey + "1" = 3000.
void ProfileListPanel::SaveState() {
    for (int c = 0; c < m_model->columnCount(); ++c)
        SaveKey(m_widthKey + QString::number(c + 1), QString::number(m_details->columnWidth(c) * kTwipsPerPixel));
}

void ProfileListPanel::LoadState() {
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int current = m_details->columnWidth(c) * kTwipsPerPixel;
        bool ok = false;
        // The current width is the default, so a missing key leaves the column unchanged.
        const int twips = ReadKey(m_widthKey + QString::number(c + 1), QString::number(current)).toInt(&ok);
        // Text that is not a number, zero and negative values are ignored. 2415 twips gives 161
        // pixels, and anything below 15 twips still gives 1 pixel.
        if (ok && twips > 0)
            m_details->setColumnWidth(c, std::max(1, twips / kTwipsPerPixel));
    }
}

} // namespace hf::profiles
