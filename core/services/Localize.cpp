#include "Localize.h"

namespace hf {
// Placeholder until the string table lands: no file, every message empty.
clsLocalize::~clsLocalize() = default;
void clsLocalize::Init(const QString& programName, QObject* owner) {
    m_program = programName;
    m_owner = owner;
    m_name = owner ? owner->objectName() : QString();
}
void clsLocalize::Init(const QString& programName, const QString& ownerName) {
    m_program = programName;
    m_name = ownerName;
}
void clsLocalize::ImportStrings() {}
QString clsLocalize::getRegisteredString(int) const { return {}; }
void clsLocalize::SetLanguage(int languageId) { m_language = languageId; }
void clsLocalize::InvokeChangeLanguage() {}
void clsLocalize::locateFile() {}
} // namespace hf
