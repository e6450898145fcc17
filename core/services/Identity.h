#pragma once
#include <QString>
#include <QStringList>

namespace hf {

// The user name under which the current user is recorded (domain form on a directory
// logon), at most 50 characters.
QString GetWinBenutzer();
QString GetCompName();
// Name of the directory's primary controller; empty outside a domain. A failed lookup
// is remembered for the process.
QString GetPDCName(const QString& domain = {}, const QString& server = {});

} // namespace hf
