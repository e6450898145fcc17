// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAbout.h"

#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace hf {
namespace {

// Profiles is told apart from every other program, and each program that is not Profiles gets the
// second version string.
bool isProfiles() { return CurrentProgram() == Program::Profiles; }
QString version() { return isProfiles() ? QStringLiteral("v1.30") : QStringLiteral("v1.72"); }

// Builds a rich-text label whose single link target is "#". The target itself is ignored:
// activating it emits linkActivated, which the constructor connects to openMail or openWeb. The
// text is HTML-escaped, so a "<" or "&" in an address shows literally.
QLabel* link(const QString& text, QWidget* parent, const char* name) {
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

// Makes a label in the widget's own font, made bold, with the text read as UTF-8.
QLabel* heading(const char* text, QWidget* parent, const char* name) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Read from the shared section on each call, so a changed setting shows the next time the dialog
// opens or a link is used.
QString ProductHomepage() {
    return ReadSetting(kApplication, kSharedSection, QStringLiteral("ProductHomepage"),
                       QStringLiteral("https://horaflux.org/"));
}

QString ProductMail() {
    return ReadSetting(kApplication, kSharedSection, QStringLiteral("ProductMail"), QStringLiteral("info@horaflux.org"));
}

// The program name, a blank and the version, e.g. the name followed by " v1.72" for any program
// other than Profiles.
QString AboutProductText() { return ProgramName() + QLatin1Char(' ') + version(); }

// Uses the literal "Horaflux", not ProgramName(), and "Stand-Alone" for every program other than
// Profiles.
QString AboutMailSubject() {
    return QStringLiteral("Horaflux ") + (isProfiles() ? QStringLiteral("Profiles") : QStringLiteral("Stand-Alone"))
           + QLatin1Char(' ') + version();
}

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAbout"));
    auto* layout = new QVBoxLayout(this);
    // No top or side margin, so the black band reaches the dialog's edges; the 12 below keeps the
    // OK button off the bottom edge.
    layout->setContentsMargins(0, 0, 0, 12);
    auto* band = new QLabel(AboutProductText(), this);
    band->setObjectName(QStringLiteral("lblBand"));
    // autoFillBackground is needed before a label paints the Window colour of its palette behind
    // its text.
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(p);
    QFont big = band->font();
    // 1.6 times the label's default size, e.g. 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    band->setFont(big);
    band->setMargin(14);
    layout->addWidget(band);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(heading("Nutzungsbedingungen", this, "lblTermsHead"));
    // The terms and licence labels start empty; they are found again by these object names below.
    for (const char* name : {"lblTerms1", "lblTerms2", "lblTerms3", "lblLicense"}) {
        auto* t = new QLabel(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setWordWrap(true);
        body->addWidget(t);
    }
    auto* contacts = new QHBoxLayout;
    auto* mailBox = new QVBoxLayout;
    mailBox->addWidget(heading("Email", this, "lblMailHead"));
    // Kept as members because the connects and the re-set after ImportStrings need them, and
    // mailLink()/webLink() hand them out.
    m_lblMail = link(ProductMail(), this, "lblMail");
    mailBox->addWidget(m_lblMail);
    auto* webBox = new QVBoxLayout;
    webBox->addWidget(heading("Im Internet", this, "lblWebHead"));
    m_lblWeb = link(ProductHomepage(), this, "lblWeb");
    webBox->addWidget(m_lblWeb);
    contacts->addLayout(mailBox);
    contacts->addSpacing(24);
    contacts->addLayout(webBox);
    contacts->addStretch(1);
    body->addSpacing(8);
    body->addLayout(contacts);
    layout->addLayout(body);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->setContentsMargins(16, 8, 16, 0);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_lblMail, &QLabel::linkActivated, this, &frmAbout::openMail);
    connect(m_lblWeb, &QLabel::linkActivated, this, &frmAbout::openWeb);

    // Localisation runs only after every widget exists. The texts that must not come from it are
    // then set again: the band here, and the links as the comment above says.
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    // The links show the addresses, not a text of the language file.
    m_lblMail->setText(QStringLiteral("<a href=\"#\">") + ProductMail().toHtmlEscaped() + QStringLiteral("</a>"));
    m_lblWeb->setText(QStringLiteral("<a href=\"#\">") + ProductHomepage().toHtmlEscaped() + QStringLiteral("</a>"));
    band->setText(AboutProductText());
    // Registered string 1 is the title's first word; when it is empty the German default is used.
    const QString head = m_loc.getRegisteredString(1);
    setWindowTitle((head.isEmpty() ? QStringLiteral("Über") : head) + QLatin1Char(' ') + AboutProductText());
    // The minimum width keeps the word-wrapped terms from being squeezed into a narrow column once
    // the size is fixed.
    for (const char* name : {"lblTerms1", "lblTerms2", "lblTerms3", "lblLicense"})
        if (auto* t = findChild<QLabel*>(QString::fromLatin1(name)))
            t->setMinimumWidth(360);
    // SetFixedSize makes the dialog exactly its layout's size hint and not resizable by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Builds mailto:address?subject=…, with QUrlQuery encoding the blanks of the subject.
void frmAbout::openMail() {
    QUrl url(QStringLiteral("mailto:") + ProductMail());
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), AboutMailSubject());
    url.setQuery(q);
    // When no mail program accepts the URL, the URL itself is shown so the user can use it by
    // hand.
    if (!QDesktopServices::openUrl(url))
        ShowMessage(url.toString(), Msg::Critical, QStringLiteral("Information"));
}

void frmAbout::openWeb() {
    if (!QDesktopServices::openUrl(QUrl(ProductHomepage())))
        ShowMessage(ProductHomepage(), Msg::Critical, QStringLiteral("Information"));
}

// The dialog lives on the stack: exec() blocks until OK or close, and the dialog is destroyed on
// return.
void ShowAboutDialog(QWidget* owner) {
    frmAbout dialog(owner);
    dialog.exec();
}

} // namespace hf
