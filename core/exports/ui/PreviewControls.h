// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of a print preview: zoom, page width, whole page, and the pages one by one
// with "page n of m".
#include "services/Localize.h"

#include <QToolBar>

class QAction;
class QLabel;
class QPrintPreviewWidget;

namespace hf::exports {

class PreviewControls : public QToolBar {
    Q_OBJECT
public:
    PreviewControls(QPrintPreviewWidget* preview, QWidget* parent);
    QAction* zoomIn() const { return m_zoomIn; }
    QAction* zoomOut() const { return m_zoomOut; }
    QAction* fitWidth() const { return m_fitWidth; }
    QAction* fitPage() const { return m_fitPage; }
    QAction* previousPage() const { return m_previous; }
    QAction* nextPage() const { return m_next; }
    QString pageText() const;

public slots:
    void ChangeLanguage();

private:
    void update();
    QString msg(int n, const char* designed) const;

    QPrintPreviewWidget* m_preview;
    QAction* m_zoomIn;
    QAction* m_zoomOut;
    QAction* m_fitWidth;
    QAction* m_fitPage;
    QAction* m_first;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_last;
    QLabel* m_page;
    clsLocalize m_loc;
};

} // namespace hf::exports
