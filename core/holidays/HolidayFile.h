// SPDX-License-Identifier: GPL-3.0-or-later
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

// A line of the file that could not be used, with the reason.
struct HolidayFileProblem {
    int line = 0;                    // 1-based; 0 for the file as a whole
    QString message;
};

struct HolidayFileContent {
    QList<HolidaySection> sections;  // every valid section with its valid holidays
    QList<HolidayFileProblem> problems;
    QString error;                   // the first problem, empty when the whole file was read
    int errorLine = 0;
    bool ok() const { return problems.isEmpty(); }
    // Whether anything usable was read: a Laender row or a holiday.
    bool hasContent() const;
};

// Reads the definition file format:
//   [Country] or [Country#State]
//   ID=<Laender.ID>                 (the first three characters are skipped)
//   key=Name;Keyword;True|False;dd.mm;weekday 0-6 (0 = Sunday);occurrence;;from-end
//   ...                             (an empty line closes the section)
// Lines outside sections are comments. FixDate gets the day and month in importYear.
// A malformed line is left out and listed with its number; a section whose header or ID
// line is malformed is left out whole. The rest of the file is read on.
HolidayFileContent ParseHolidayFile(QIODevice& device, int importYear);
HolidayFileContent ParseHolidayText(const QString& text, int importYear);

} // namespace hf
