#pragma once
#include <QString>
#include <QPointer>
#include <QObject>

namespace hf {

// String table of one owner (window, page or class). Numbered messages come only from
// the language files; captions of a widget owner are relabelled by ImportStrings.
class clsLocalize {
public:
    clsLocalize() = default;
    ~clsLocalize();
    clsLocalize(const clsLocalize&) = delete;
    clsLocalize& operator=(const clsLocalize&) = delete;

    // Owner given by object (widget tree, name = objectName) ...
    void Init(const QString& programName, QObject* owner);
    // ... or by name only (a class without controls, e.g. "clsDatabase").
    void Init(const QString& programName, const QString& ownerName);

    void ImportStrings();
    QString getRegisteredString(int n) const;
    void SetLanguage(int languageId);
    void InvokeChangeLanguage();
    QString Name() const { return m_name; }
    QString FilePath() const { return m_file; }
    int Language() const { return m_language; }

private:
    void locateFile();
    QString m_program;
    QPointer<QObject> m_owner;
    QString m_name;
    int m_language = 0;
    QString m_file;
};

} // namespace hf
