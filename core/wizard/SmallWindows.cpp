// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmallWindows.h"
#include "services/SecretStore.h"
#include "services/modConst.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace hf {

namespace {
// Setting name of a hint: "abc" gives "ShowTip_abc".
QString tipKey(const QString& name) { return QStringLiteral("ShowTip_") + name; }

// adjustSize runs first so rect() has the final size. The window is then centred on the primary
// screen's available area, the part not covered by task bars. Without a primary screen, the
// position is left as it is.
void centreOnScreen(QWidget* w) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        w->adjustSize();
        const QRect area = screen->availableGeometry();
        w->move(area.center() - w->rect().center());
    }
}
} // namespace

// ---- frmPassword -----------------------------------------------------------------------

frmPassword::frmPassword(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Horaflux Passworteingabe"));
    setModal(true);

    m_lblDatabase = new QLabel(this);
    m_lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    // Plain text, so a database location is shown exactly as given and never read as rich text.
    m_lblDatabase->setTextFormat(Qt::PlainText);
    m_lblDatabase->setWordWrap(true);
    QFont bold = m_lblDatabase->font();
    bold.setBold(true);
    m_lblDatabase->setFont(bold);
    auto* lblPassword = new QLabel(QStringLiteral("Passwort:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(m_txtPassword);
    m_chkSavePassword = new QCheckBox(QStringLiteral("Dieses Passwort speichern und nicht mehr abfragen."), this);
    m_chkSavePassword->setObjectName(QStringLiteral("chkSavePassword"));

    auto* fraHinweis = new QGroupBox(QStringLiteral("Hinweis"), this);
    fraHinweis->setObjectName(QStringLiteral("fraHinweis"));
    auto* lblHinweis = new QLabel(QStringLiteral("Die vorliegende Datenbank ist Passwort geschützt. Bitte geben Sie im oberen Eingabefeld das korrekte Passwort ein, um die Datenbank zu öffnen."), fraHinweis);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    lblHinweis->setWordWrap(true);
    auto* hl = new QVBoxLayout(fraHinweis);
    hl->addWidget(lblHinweis);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // OK goes through confirm(), which copies the fields before the dialog closes; Cancel clears
    // m_ok before reject().
    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* pwRow = new QHBoxLayout;
    pwRow->addWidget(lblPassword);
    pwRow->addWidget(m_txtPassword, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblDatabase);
    layout->addLayout(pwRow);
    layout->addWidget(m_chkSavePassword);
    layout->addWidget(fraHinweis);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    // The localisation runs after every child widget is built, so all of them exist when the
    // strings are imported.
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    // Centred last, once the layout and the texts fix the window's size.
    centreOnScreen(this);
}

void frmPassword::SetDatabaseText(const QString& text) { m_lblDatabase->setText(text); }

void frmPassword::confirm() {
    // The password and the flag are copied into members, so Password() and Saved() still answer
    // after the dialog has closed.
    m_password = m_txtPassword->text();
    m_saved = m_chkSavePassword->isChecked();
    if (m_saved) {
        // Saved where every program reads it, so Profiles saves it for the others too.
        SaveSecret(DatabasePasswordSecret(true), m_password);
    }
    // m_ok is set only here and in the Cancel handler, so IsOK() tells which button closed the
    // dialog.
    m_ok = true;
    accept();
}

// ---- frmSplash -------------------------------------------------------------------------

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraSplash"));
    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("imgLogo"));
    // The style's standard information icon at 48x48 stands in as the picture.
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    m_lblInfo = new QLabel(QStringLiteral("Bitte warten Sie, bis der aktuelle Scan beendet ist."), frame);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->setWordWrap(true);
    QFont bold = m_lblInfo->font();
    bold.setBold(true);
    m_lblInfo->setFont(bold);
    auto* fl = new QHBoxLayout(frame);
    fl->setContentsMargins(18, 18, 18, 18);
    fl->addWidget(picture);
    fl->addWidget(m_lblInfo, 1);
    auto* layout = new QVBoxLayout(this);
    // The 1-pixel margin leaves room for the border drawn in paintEvent.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(frame);
    setFixedSize(377, 110);   // 5655 x 1650 twips
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    centreOnScreen(this);
}

void frmSplash::SetInfo(const QString& text) {
    // The label always gets the new text, even when painting is skipped below.
    m_lblInfo->setText(text);
    // A balance over many years announces every month: faster than anyone reads, and
    // painting each would cost more than computing it.
    if (m_painted.isValid() && m_painted.elapsed() < kRepaintMs)
        return;
    m_painted.start();
    m_lblInfo->repaint();
    repaint();
    // Pending events run so the paint shows at once. User input is left out so clicks and keys
    // cannot act while the work goes on.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString frmSplash::Info() const { return m_lblInfo->text(); }

void frmSplash::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // A single-line border: the splash has no title bar to set it off.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // With a 1-pixel pen, drawRect covers one pixel beyond the rectangle. Shrinking by one keeps
    // the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- frmTip ----------------------------------------------------------------------------

frmTip::frmTip(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Information"));
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("fraTip"));
    panel->setFrameShape(QFrame::StyledPanel);
    // autoFillBackground is needed for the panel to paint its Window colour. The tooltip colours
    // then set the hint apart from the dialog.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    panel->setPalette(pal);
    auto* icon = new QLabel(panel);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* lblInfo = new QLabel(QStringLiteral("Information ..."), panel);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = lblInfo->font();
    bold.setBold(true);
    lblInfo->setFont(bold);
    m_lblTipText = new QLabel(panel);
    m_lblTipText->setObjectName(QStringLiteral("lblTipText"));
    m_lblTipText->setWordWrap(true);
    m_lblTipText->setTextFormat(Qt::PlainText);
    m_lblTipText->setMinimumWidth(340);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblInfo);
    texts->addWidget(m_lblTipText);
    texts->addStretch(1);
    auto* pl = new QHBoxLayout(panel);
    pl->addWidget(icon);
    pl->addLayout(texts, 1);

    m_chkShowTip = new QCheckBox(QStringLiteral("Info immer anzeigen"), this);
    m_chkShowTip->setObjectName(QStringLiteral("chkShowTip"));
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Writes "1" or "0" under ShowTip_<name> on each toggle. Nothing is written while m_name is
    // empty, which Prepare uses while it resets the box.
    connect(m_chkShowTip, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_name.isEmpty())
            SaveSetting(kApplication, ProgramName(), tipKey(m_name), on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkShowTip);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(bottom);
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
}

bool frmTip::IsTipEnabled(const QString& name) {
    // A missing setting counts as "1", and any value other than "0" counts as enabled.
    return ReadSetting(kApplication, ProgramName(), tipKey(name), QStringLiteral("1")) != QLatin1String("0");
}

void frmTip::Prepare(const QString& name, const QString& text) {
    m_name.clear();   // ticking the box below must not write yet
    // The box starts ticked because a hint only appears while enabled. Unticking it afterwards
    // turns the hint off at once.
    m_chkShowTip->setChecked(true);
    m_name = name;
    m_lblTipText->setText(text);
    adjustSize();
}

// Returns false without showing anything when the hint is off, and true once it was shown,
// whatever the box says afterwards. A hidden owner is shown for the time of the modal dialog and
// hidden again.
bool frmTip::ShowTip(QWidget* owner, const QString& name, const QString& text) {
    if (!IsTipEnabled(name))
        return false;
    // QPointer becomes null if the owner is deleted during exec(), so the hide below is skipped
    // instead of reaching a freed widget.
    QPointer<QWidget> ownerGuard(owner);
    const bool wasVisible = owner && owner->isVisible();
    if (owner && !wasVisible)
        owner->show();
    // A stack object with the owner as parent; it is destroyed when ShowTip returns.
    frmTip tip(owner);
    tip.Prepare(name, text);
    tip.exec();
    if (ownerGuard && !wasVisible)
        ownerGuard->hide();
    return true;
}

} // namespace hf
