// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Widget makers and includes the wizard's page files share.
#include "WizardPages.h"
#include "WizardStore.h"
#include "services/SecretStore.h"
#include "services/Crypt.h"
#include "services/Paths.h"
#include "services/SettingKeys.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace hf {

// Pages share one width so word-wrapped texts break the same way on every step.
inline constexpr int kPageWidth = 480;

// wrap is off by default. The longer notes pass true so they break within the page's width instead
// of widening it.
inline QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent, bool wrap = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(wrap);
    return label;
}

// Right-aligned and at most 90 pixels wide, so a number field keeps a fixed width in grid rows
// rather than stretching across the page.
inline QLineEdit* makeNumber(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(90);
    return edit;
}

// Callers group these buttons by giving them the same parent, as with the frames on the location
// page.
inline QRadioButton* makeOption(const QString& name, const QString& text, QWidget* parent) {
    auto* opt = new QRadioButton(text, parent);
    opt->setObjectName(name);
    return opt;
}

// The group box's title is given as text; callers add their own layout to it.
inline QGroupBox* makeFrame(const QString& name, const QString& text, QWidget* parent) {
    auto* box = new QGroupBox(text, parent);
    box->setObjectName(name);
    return box;
}

// Every information message from the pages goes out with the same Msg::Information type and the
// title "Information".
inline void informationBox(const QString& text) {
    ShowMessage(text, Msg::Information, QStringLiteral("Information"));
}

} // namespace hf
