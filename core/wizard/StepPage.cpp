// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

// Delegates unchanged to CompleteDatabaseLocation.
QString CompleteLocation(const QString& location) { return CompleteDatabaseLocation(location); }

// Blank text returns false and leaves value untouched. The current locale is tried first, then the
// C locale. A non-finite result still writes value but returns false.
bool ParseNumber(const QString& text, double& value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale().toDouble(t, &ok);
    if (ok) {
        value = v;
        return std::isfinite(v);
    }
    const double c = QLocale::c().toDouble(t, &ok);
    if (ok)
        value = c;
    return ok && std::isfinite(c);
}

// Always one decimal and no group separators: 1234.56 becomes "1234.6", with the current locale's
// decimal sign.
QString FormatNumber(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1);
}

// With standard passwords [A, B] and A differing from B, the result is false for an empty current
// password or for A. It is true for B or for any other password.
bool HasOwnPassword(const WizardStore& store) {
    const QString current = store.GetCurrentPassword();
    const QStringList standard = store.GetStandardPasswords();
    const QString first = standard.value(0);
    const QString second = standard.value(1);
    // Opened with a password of its own, or with the directory-wide key; not with this
    // computer's key and not as a plain file.
    return !current.isEmpty() && ((!second.isEmpty() && current == second) || current != first);
}

// ---- StepPage --------------------------------------------------------------------------

StepPage::StepPage(const QString& typeName, QWidget* parent) : WizardPage(typeName, parent) {
    setMinimumWidth(kPageWidth);
}

// Runs Init once, on whichever comes first, msg() or Initialize(). It is const so that msg() can
// call it, and relies on m_bound and m_loc being writable from a const method.
void StepPage::bind() const {
    if (m_bound)
        return;
    m_bound = true;
    m_loc.Init(ProgramName(), const_cast<StepPage*>(this));
}

QString StepPage::msg(int n) const {
    bind();
    return m_loc.getRegisteredString(n);
}

// Strings are imported on every call and the host is updated every time. The store is taken only
// on the first call, so later tags are ignored, and firstInitialize runs before the first
// everyInitialize.
void StepPage::Initialize(WizardStore* tag, PageHost* frame) {
    bind();
    m_loc.ImportStrings();
    m_frame = frame;
    if (!m_initialized) {
        m_initialized = true;
        m_store = tag;
        firstInitialize();
    }
    everyInitialize();
}

} // namespace hf
