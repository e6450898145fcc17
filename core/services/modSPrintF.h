// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

namespace hf {

// Raised by FormatText: 450 when the number of arguments differs from the number of
// conversions, 93 for a malformed conversion, 13 for an argument that is no number where
// a number is expected.
class FormatTextError : public std::runtime_error {
public:
    FormatTextError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description) {}
    int number;
    QString description;
};

// printf-style filling of a message template: %[flags][width][.precision][l]type with
// flags "-" (left-justify), "0" (zero padding), "+", " ", "#" (accepted); types s S d i u
// ld f e g E G x X and "%%". Numbers use the locale's decimal separator; a value longer
// than a given width becomes a row of "#". Escapes of the template (\n \r \t \\) are
// replaced afterwards; the arguments are put in as they are.
QString FormatText(const QString& templ, const QVariantList& args = {});

template <class... Args>
    requires(sizeof...(Args) > 0)
QString FormatText(const QString& templ, const Args&... args) {
    return FormatText(templ, QVariantList{QVariant(args)...});
}

} // namespace hf
