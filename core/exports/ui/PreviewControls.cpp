// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewControls.h"

#include "services/modConst.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QStyle>
#include <QToolButton>

namespace hf::exports {

namespace {
// Factor per click: each zoom-in multiplies the preview's scale by 1.25 and each zoom-out divides
// by it, so two clicks in give 1.25 × 1.25 ≈ 1.56 times the former size.
constexpr double kZoomStep = 1.25;
}

// The preview is not owned here. Every connection uses it as context, so the connections end when
// the preview is destroyed.
PreviewControls::PreviewControls(QPrintPreviewWidget* preview, QWidget* parent)
    : QToolBar(parent), m_preview(preview) {
    setObjectName(QStringLiteral("PreviewControls"));
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action gets an object name so it can be found by name. The icons come from the current
    // style, so they follow the desktop theme.
    auto add = [this](const char* name, const char* text, QStyle::StandardPixmap icon) {
        QAction* a = addAction(style()->standardIcon(icon), QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    m_fitWidth = add("cmdFitWidth", "Seitenbreite", QStyle::SP_ToolBarHorizontalExtensionButton);
    m_fitPage = add("cmdFitPage", "Ganze Seite", QStyle::SP_TitleBarMaxButton);
    m_zoomOut = add("cmdZoomOut", "Verkleinern", QStyle::SP_ArrowDown);
    m_zoomIn = add("cmdZoomIn", "Vergrößern", QStyle::SP_ArrowUp);
    addSeparator();
    m_first = add("cmdFirstPage", "Erste Seite", QStyle::SP_MediaSkipBackward);
    m_previous = add("cmdPreviousPage", "Vorige Seite", QStyle::SP_MediaSeekBackward);
    // The label sits between the previous and next buttons, so the "page n of m" text reads
    // between the arrows.
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("lblPage"));
    m_page->setContentsMargins(6, 0, 6, 0);
    addWidget(m_page);
    m_next = add("cmdNextPage", "Nächste Seite", QStyle::SP_MediaSeekForward);
    m_last = add("cmdLastPage", "Letzte Seite", QStyle::SP_MediaSkipForward);
    // The page buttons speak through their symbols and tips, so the bar fits a small window.
    for (QAction* a : {m_first, m_previous, m_next, m_last})
        if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);

    connect(m_fitWidth, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitToWidth);
    connect(m_fitPage, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitInView);
    connect(m_zoomIn, &QAction::triggered, m_preview, [this] { m_preview->zoomIn(kZoomStep); });
    connect(m_zoomOut, &QAction::triggered, m_preview, [this] { m_preview->zoomOut(kZoomStep); });
    // Preview pages are numbered from 1. The previous and next buttons do no range check of their
    // own; update disables them at the first and last page.
    connect(m_first, &QAction::triggered, m_preview, [this] { m_preview->setCurrentPage(1); });
    connect(m_previous, &QAction::triggered, m_preview, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(m_next, &QAction::triggered, m_preview, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(m_last, &QAction::triggered, m_preview, [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    // The label and the enabled states are recomputed whenever the preview reports a change.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &PreviewControls::update);

    // The strings are imported before the first update, so the page label is localized from its
    // first showing.
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    update();
}

// Looks up string number n through m_loc, passing the designed German text along with the number.
QString PreviewControls::msg(int n, const char* designed) const {
    return m_loc.getRegisteredString(n, designed);
}

QString PreviewControls::pageText() const { return m_page->text(); }

// With 3 pages and page 1 current, the label reads "Seite 1 von 3", first and previous are
// disabled, and next and last are enabled. On page 3 it is the other way round. With no pages, all
// four are disabled.
void PreviewControls::update() {
    const int count = m_preview->pageCount();
    const int page = m_preview->currentPage();
    m_page->setText(msg(1, "Seite %1 von %2").replace(QStringLiteral("%1"), QString::number(page))
                        .replace(QStringLiteral("%2"), QString::number(count)));
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_last->setEnabled(page < count);
}

// The page label is the only text this bar builds itself, so a language change only needs it
// rebuilt.
void PreviewControls::ChangeLanguage() { update(); }

} // namespace hf::exports
