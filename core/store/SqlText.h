// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "engines/Engine.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace hf::sqltext {

// SQL text that differs by back end. An empty dialect stands for a store that has not
// tried to open anything yet: the helpers then return an empty text.
using MaybeDialect = std::optional<Dialect>;

QString Quote(const QString& text);
QString DeQuote(const QVariant& value);
QString FormatDate(MaybeDialect d, const QDateTime& date);
QString ReplaceSeperator(double value);
QString Cast(MaybeDialect d, const QString& expression, int typeCode);
QString Worktime(MaybeDialect d);
QString Worktime24(MaybeDialect d);
QString Pause24(MaybeDialect d);

// Type codes of Cast.
inline constexpr int kCastBoolean = 1;
inline constexpr int kCastDouble = 7;

// A connect text or location with its password replaced by "***", for traces.
QString MaskSecrets(const QString& text);

} // namespace hf::sqltext
