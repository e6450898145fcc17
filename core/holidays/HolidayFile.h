#pragma once
#include "HolidayRules.h"

#include <QList>
#include <QString>

class QIODevice;

namespace hf {

// One section of the holiday definition file: a country, or a state of a country.
struct HolidaySection {
    QString country;
    QString state;                   // empty for a country section
    int id = 0;                      // Laender.ID; 0 in a country section adds no Laender row
    QList<HolidayDefinition> holidays;
    bool isState() const { return !state.isEmpty(); }
};

struct HolidayFileContent {
    QList<HolidaySection> sections;
    QString error;                   // empty when the whole file was read
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};

// Reads the definition file format:
//   [Country] or [Country#State]
//   ID=<Laender.ID>                 (the first three characters are skipped)
//   key=Name;Keyword;True|False;dd.mm;weekday 0-6 (0 = Sunday);occurrence;;from-end
//   ...                             (an empty line closes the section)
// Lines outside sections are comments. FixDate gets the day and month in importYear.
// Any malformed line fails the whole file, so a faulty file never replaces good tables.
HolidayFileContent ParseHolidayFile(QIODevice& device, int importYear);
HolidayFileContent ParseHolidayText(const QString& text, int importYear);

} // namespace hf
