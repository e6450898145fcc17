#pragma once
// The controls the entry editors and option dialogs of all three programs build alike:
// each named (the language files and the tests find controls by object name) and with the
// designed German text until the language file replaces it.
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QWidget;

namespace hf {

QLabel* NamedLabel(const char* name, const char* text, QWidget* parent);
QRadioButton* NamedOption(const char* name, const char* text, QWidget* parent);
// A clock time to the second over the whole day.
QTimeEdit* TimeBox(const char* name, QWidget* parent);
// A right-aligned box for hours typed as a decimal number.
QLineEdit* DecimalBox(const char* name, QWidget* parent);
// A date with a calendar pop-up in the given display format, or the locale's short date
// with a four-digit year when none is given.
QDateEdit* DateBox(const char* name, QWidget* parent, const char* format = nullptr);

struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;  // right-aligned, not yet in a layout
};
// "OK" (the default button) and "Abbrechen", named cmdOK and cmdCancel.
DialogButtons OkCancelButtons(QWidget* dialog);

} // namespace hf
