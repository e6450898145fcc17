// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls the entry editors and option dialogs of all three programs build alike:
// each named (the language files and the tests find controls by object name) and with the
// designed German text until the language file replaces it.
class QAbstractSpinBox;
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
QPushButton* NamedButton(const char* name, const char* text, QWidget* parent);
// A clock time to the second over the whole day.
QTimeEdit* TimeBox(const char* name, QWidget* parent);
// As TimeBox and DateBox, but a text that is no time ("25:00") or no date of the box's
// range stays as typed when the focus leaves instead of turning back into the last value:
// ask HoldsValidText before reading the value, and refuse what it does not hold.
QTimeEdit* StrictTimeBox(const char* name, QWidget* parent);
QDateEdit* StrictDateBox(const char* name, QWidget* parent);
// Whether the box's text is the value it returns (a time, a date of its range).
bool HoldsValidText(const QAbstractSpinBox* box);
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

// The waiting pointer while a block writes the store or rebuilds a view; put back however
// the block is left.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace hf
