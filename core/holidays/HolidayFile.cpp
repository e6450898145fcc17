// SPDX-License-Identifier: GPL-3.0-or-later
#include "HolidayFile.h"
#include "modHolidays.h"

#include "services/Paths.h"

#include <QIODevice>
#include <QStringDecoder>

namespace hf {
namespace {

// Longer section or holiday names are rejected, not shortened.
constexpr int kMaxNameLength = 48;   // LaenderFeiertage.Name / Laender.Land are Text(48)

// Maps the rule word in a holiday line's second field to a rule code and says which further fields
// that rule reads.
struct Keyword {
    const char* word;
    int code;            // rule code; 0 = fixed date
    bool weekdayBased;   // code + weekday
    // The fourth field must hold a "dd.mm" date.
    bool needsDate;
};

// Matched exactly and case-sensitively. Weekday-based codes are the first of a run, and the
// weekday 0 to 6 is added to them. The fixed-date code 0 becomes an empty reference.
constexpr Keyword kKeywords[] = {
    {"EasterDayVO", RuleCode::EasterDay, false, false},
    {"GoodFridayVO", RuleCode::GoodFriday, false, false},
    {"EasterMondayVO", RuleCode::EasterMonday, false, false},
    {"AscensionVO", RuleCode::Ascension, false, false},
    {"PentecostVO", RuleCode::Pentecost, false, false},
    {"CorpusChristiVO", RuleCode::CorpusChristi, false, false},
    {"AshWednesdayVO", RuleCode::AshWednesday, false, false},
    {"ShroveTuesdayVO", RuleCode::ShroveTuesday, false, false},
    {"WeekdayAfterDateVO", RuleCode::WeekdayAfterDateFirst, true, true},
    {"NumberedWeekdayVO", RuleCode::NumberedWeekdayFirst, true, true},
    {"FixHolidayVO", 0, false, true},
};

// "dd.mm": day in characters 1-2, month in characters 4-5.
QDate parseDayMonth(const QString& field, int year) {
    // Exactly five characters with the dot at index 2, as in "24.12". "1.05" has four characters
    // and is rejected.
    if (field.size() != 5 || field.at(2) != QLatin1Char('.'))
        return {};
    bool okDay = false, okMonth = false;
    const int day = field.left(2).toInt(&okDay);
    const int month = field.mid(3, 2).toInt(&okMonth);
    if (!okDay || !okMonth)
        return {};
    // For "29.02" in 2023 the date is invalid, so the leap year 2000 keeps day 29 and month 2.
    // "31.04" is invalid in both years, so an invalid date is returned and the caller reports it.
    QDate date(year, month, day);
    if (!date.isValid())
        date = QDate(2000, month, day);   // 29.02 imported in a common year
    return date;
}

// A line-by-line state machine. A header "[Country]" or "[Country#State]" is followed by "ID=<n>",
// then holiday lines until an empty value closes the section. Problems are recorded and parsing
// goes on.
class Parser {
public:
    explicit Parser(int importYear) : m_year(importYear) {}

    void line(const QString& raw, int number) {
        m_lineNumber = number;
        // The text is split on '\n' only, so the '\r' of CRLF files is removed here.
        const QString text = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        switch (m_state) {
        case State::Outside:
            // Lines outside a section that don't start with '[' are ignored. After a bad header
            // the lines up to the next empty one are skipped, so its holidays never join another
            // section.
            if (text.startsWith(QLatin1Char('[')) && !header(text))
                m_state = State::Skipping;
            return;
        case State::IdLine:
            // A bad ID line that is itself empty closes the section at once. Any other bad ID line
            // skips to the next empty line. Either way the section is dropped.
            if (!idLine(text))
                m_state = isEmptyValue(text) ? State::Outside : State::Skipping;
            return;
        case State::Holidays: {
            // A section is appended only here or in finish. "Key=" with an empty value also closes
            // it.
            if (isEmptyValue(text)) {
                m_content.sections.append(m_section);
                m_state = State::Outside;
                return;
            }
            const int eq = text.indexOf(QLatin1Char('='));
            // The key before '=' is ignored. A line without '=' is read whole.
            holiday(eq >= 0 ? text.mid(eq + 1) : text);
            return;
        }
        case State::Skipping:
            if (isEmptyValue(text))
                m_state = State::Outside;
            return;
        }
    }

    HolidayFileContent finish() {
        if (m_state == State::Holidays || m_state == State::IdLine) {
            fail(QStringLiteral("The file ends inside section [%1]; an empty line must close every section.")
                     .arg(sectionName()));
            if (m_state == State::Holidays)
                m_content.sections.append(m_section);   // its valid lines still count
        }
        // The first problem recorded becomes the single error and its line.
        if (!m_content.problems.isEmpty()) {
            m_content.error = m_content.problems.first().message;
            m_content.errorLine = m_content.problems.first().line;
        }
        return std::move(m_content);
    }

private:
    enum class State { Outside, IdLine, Holidays, Skipping };

    // Blank lines, whitespace-only lines and "Key=" lines all count as empty.
    static bool isEmptyValue(const QString& text) {
        const int eq = text.indexOf(QLatin1Char('='));
        return (eq >= 0 ? text.mid(eq + 1) : text).trimmed().isEmpty();
    }
    bool fail(const QString& message) {
        m_content.problems.append({m_lineNumber, message});
        return false;
    }
    QString sectionName() const {
        return m_section.isState() ? m_section.country + QLatin1Char('#') + m_section.state : m_section.country;
    }

    bool header(const QString& text) {
        // Drops the first and last character. "[DE#BY]" gives country "DE" and state "BY"; "[DE#]"
        // fails, since a '#' needs a state.
        const QString name = text.mid(1, text.size() - 2);
        m_section = HolidaySection{};
        const int hash = name.indexOf(QLatin1Char('#'));
        m_section.country = (hash >= 0 ? name.left(hash) : name).trimmed();
        m_section.state = hash >= 0 ? name.mid(hash + 1).trimmed() : QString();
        if (m_section.country.isEmpty() || (hash >= 0 && m_section.state.isEmpty()))
            return fail(QStringLiteral("Invalid section header \"%1\".").arg(text));
        if (m_section.country.size() > kMaxNameLength || m_section.state.size() > kMaxNameLength)
            return fail(QStringLiteral("Section name \"%1\" is longer than %2 characters.").arg(name).arg(kMaxNameLength));
        m_state = State::IdLine;
        return true;
    }

    bool idLine(const QString& text) {
        bool ok = false;
        // Skips three characters by position without checking the key, so "ID= 5" gives 5. Country
        // sections may have ID 0.
        const int id = text.mid(3).trimmed().toInt(&ok);
        if (!ok || id < 0)
            return fail(QStringLiteral("Section [%1] needs its ID on the line after the header (\"ID=<number>\").")
                            .arg(sectionName()));
        if (m_section.isState() && id == 0)
            return fail(QStringLiteral("State section [%1] needs an ID above 0.").arg(sectionName()));
        m_section.id = id;
        m_state = State::Holidays;
        return true;
    }

    bool holiday(const QString& value) {
        // Padding to nine fields lets short lines be indexed. Missing fields are empty and fail
        // only where a rule needs them.
        QStringList fields = value.split(QLatin1Char(';'));
        while (fields.size() < 9)
            fields.append(QString());
        for (QString& f : fields)
            f = f.trimmed();

        HolidayDefinition def;
        def.name = fields[0];
        if (def.name.isEmpty() || def.name.size() > kMaxNameLength)
            return fail(QStringLiteral("Holiday \"%1\" in [%2]: a name of 1 to %3 characters is needed.")
                            .arg(def.name, sectionName()).arg(kMaxNameLength));

        const Keyword* keyword = nullptr;
        for (const Keyword& k : kKeywords)
            if (fields[1] == QLatin1String(k.word))
                keyword = &k;
        if (!keyword)
            return fail(QStringLiteral("Holiday \"%1\" in [%2]: unknown rule \"%3\".").arg(def.name, sectionName(), fields[1]));

        // Case-sensitive: "True" becomes "G" (full holiday) and "False" becomes "N" (half
        // holiday).
        if (fields[2] == QLatin1String("True"))
            def.vng = QStringLiteral("G");
        else if (fields[2] == QLatin1String("False"))
            def.vng = QStringLiteral("N");
        else
            return fail(QStringLiteral("Holiday \"%1\" in [%2]: \"True\" (full) or \"False\" (half holiday) expected, found \"%3\".")
                            .arg(def.name, sectionName(), fields[2]));

        if (keyword->needsDate) {
            def.fixDate = parseDayMonth(fields[3], m_year);
            if (!def.fixDate.isValid())
                return fail(QStringLiteral("Holiday \"%1\" in [%2]: date \"dd.mm\" expected, found \"%3\".")
                                .arg(def.name, sectionName(), fields[3]));
        }

        // NumberedWeekdayVO with weekday 1 gives NumberedWeekdayFirst + 1.
        def.refferenz = keyword->code ? std::optional<int>(keyword->code) : std::nullopt;
        if (keyword->weekdayBased) {
            bool ok = false;
            const int weekday = fields[4].toInt(&ok);
            if (!ok || weekday < 0 || weekday > 6)
                return fail(QStringLiteral("Holiday \"%1\" in [%2]: weekday 0 (Sunday) to 6 (Saturday) expected, found \"%3\".")
                                .arg(def.name, sectionName(), fields[4]));
            *def.refferenz += weekday;
        }
        // Only the numbered-weekday rule reads the occurrence (1 to 5) and the eighth field. A
        // case-insensitive "true" there sets system.
        if (keyword->code == RuleCode::NumberedWeekdayFirst) {
            bool ok = false;
            def.subAdd = fields[5].toInt(&ok);
            if (!ok || def.subAdd < 1 || def.subAdd > 5)
                return fail(QStringLiteral("Holiday \"%1\" in [%2]: occurrence 1 to 5 expected, found \"%3\".")
                                .arg(def.name, sectionName(), fields[5]));
            def.system = fields[7].compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
        // Only a line that passed every check is kept. A failed line leaves the rest of the
        // section in place.
        m_section.holidays.append(def);
        return true;
    }

    int m_year;
    int m_lineNumber = 0;
    State m_state = State::Outside;
    HolidaySection m_section;
    HolidayFileContent m_content;
};

} // namespace

QString HolidayFilePath() { return DataFilePath(QStringLiteral("holidays/holidays.properties")); }

// A section counts when it has a nonzero ID or at least one holiday, so a lone country section
// with ID 0 and no holidays does not.
bool HolidayFileContent::hasContent() const {
    for (const HolidaySection& s : sections)
        if (s.id != 0 || !s.holidays.isEmpty())
            return true;
    return false;
}

HolidayFileContent ParseHolidayText(const QString& text, int importYear) {
    Parser parser(importYear);
    // "a\nb\n" splits into "a", "b" and "", which gives a count of 2. Line numbers start at 1.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves one empty element that is not a line of its own.
    const qsizetype count = text.endsWith(QLatin1Char('\n')) ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < count; ++i)
        parser.line(lines[i], int(i + 1));
    return parser.finish();
}

HolidayFileContent ParseHolidayFile(QIODevice& device, int importYear) {
    // The whole device is read at once. Any decoding error rejects the file with a line-0 problem,
    // and nothing is parsed.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(device.readAll());
    if (utf8.hasError()) {
        HolidayFileContent content;
        content.error = QStringLiteral("The holiday file is not UTF-8 text.");
        content.problems.append({0, content.error});
        return content;
    }
    return ParseHolidayText(text, importYear);
}

} // namespace hf
