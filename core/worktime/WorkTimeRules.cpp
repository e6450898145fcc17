// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkTimeRules.h"

#include "services/Paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace hf::worktime {
namespace {

// Reads the rules text and maps rule keys to and from Rule. ParseWorkTimeRules feeds each line and
// its 1-based number to Parser. Parser opens a CountryRules at a [Country] header, fills it from
// Key=Value;Law;Date lines, and appends it when a blank line or the end closes the section. A bad
// line becomes a problem with its number and is otherwise skipped. ReadWorkTimeRules puts file
// reading and UTF-8 checking in front of this. kRuleNames is the single table behind RuleKey and
// RuleFromKey, which RulesFromKeys and KeysOfRules use for comma-separated lists.
struct RuleName {
    Rule rule;
    const char* key;
};
constexpr RuleName kRuleNames[] = {
    {Rule::Break, "break"},   {Rule::DailyMax, "daily"}, {Rule::Average, "average"},
    {Rule::Rest, "rest"},     {Rule::Sunday, "sunday"},  {Rule::Holiday, "holiday"},
};

// "HH:MM" (hours may exceed 23) in minutes; -1 when malformed.
int minutesOf(const QString& text) {
    // One to three hour digits and minutes 00–59, so "7:30" gives 450 and "100:00" gives 6000;
    // spaces around the text are trimmed before matching.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3}):([0-5]\\d)$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() * 60 + m.captured(2).toInt() : -1;
}

// Stateful reader: m_inSection records whether a header has opened a section that is not yet
// closed, and m_rules collects that section's values until close appends them.
class Parser {
public:
    void line(const QString& raw, int number) {
        m_line = number;
        // Drops a trailing carriage return, so CRLF text split on '\n' reads like LF text.
        const QString text = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        // A blank line closes the section, so further key lines before the next header are
        // ignored.
        if (text.trimmed().isEmpty()) {
            close();
            return;
        }
        if (!m_inSection) {
            if (text.startsWith(QLatin1Char('[')))
                header(text);
            return;   // comments between sections
        }
        // Inside a section every non-blank line is read as a limit, including one that starts with
        // '['.
        limit(text);
    }

    RulesFileContent finish() {
        // Closing here keeps the last section when no blank line follows it.
        close();
        return std::move(m_content);
    }

private:
    void fail(const QString& message) { m_content.problems.append({m_line, message}); }

    void close() {
        // The section is appended even when every line in it failed, so find still finds the
        // country.
        if (m_inSection)
            m_content.countries.append(m_rules);
        m_inSection = false;
    }

    void header(const QString& text) {
        // Rejects "[]"; after a failed header the parser stays outside any section, so the lines
        // under it are ignored.
        if (!text.endsWith(QLatin1Char(']')) || text.size() < 3) {
            fail(QStringLiteral("Section header \"%1\" is not of the form [Country].").arg(text));
            return;
        }
        // Resets the rules and the seen keys so nothing carries over from the previous section.
        m_rules = CountryRules{};
        m_rules.country = text.mid(1, text.size() - 2).trimmed();
        m_seen.clear();
        m_inSection = true;
    }

    void limit(const QString& text) {
        const int eq = text.indexOf(QLatin1Char('='));
        // eq > 0 requires a non-empty key before '='; after it come exactly three ';' fields: the
        // value, the law and the ISO date it was checked.
        const QStringList fields = eq > 0 ? text.mid(eq + 1).split(QLatin1Char(';')) : QStringList();
        if (fields.size() != 3) {
            fail(QStringLiteral("In [%1]: \"Key=Value;Law;YYYY-MM-DD\" expected, found \"%2\".").arg(m_rules.country, text));
            return;
        }
        const QString key = text.left(eq).trimmed();
        const QString value = fields[0].trimmed();
        const Source source{fields[1].trimmed(), QDate::fromString(fields[2].trimmed(), Qt::ISODate)};
        if (source.law.isEmpty() || !source.checked.isValid()) {
            fail(QStringLiteral("In [%1]: %2 needs the law and the date it was checked.").arg(m_rules.country, key));
            return;
        }
        // Average may stand several times, each time adding one limit; any other key given twice
        // is a problem, and the first value stays.
        if (key != QLatin1String("Average") && m_seen.contains(key)) {
            fail(QStringLiteral("In [%1]: %2 stands twice.").arg(m_rules.country, key));
            return;
        }
        bool ok = false;
        // Keys match case-sensitively here, unlike rule keys in RuleFromKey.
        if (key == QLatin1String("Break"))
            ok = breakSteps(value, source);
        else if (key == QLatin1String("BreakBlock"))
            ok = duration(value, m_rules.breakBlockMinutes);
        else if (key == QLatin1String("DailyMax"))
            ok = duration(value, m_rules.dailyMaxMinutes, &m_rules.dailySource, source);
        else if (key == QLatin1String("Average"))
            ok = average(value, source);
        else if (key == QLatin1String("Rest"))
            ok = duration(value, m_rules.restMinutes, &m_rules.restSource, source);
        else if (key == QLatin1String("Sunday"))
            ok = freeDay(value, m_rules.sundayFree, m_rules.sundaySource, source);
        else if (key == QLatin1String("Holiday"))
            ok = holidays(value, source);
        else {
            fail(QStringLiteral("In [%1]: unknown key \"%2\".").arg(m_rules.country, key));
            return;
        }
        // Only a key that was read is marked seen, so a key whose value failed may be given again.
        if (!ok)
            fail(QStringLiteral("In [%1]: the value \"%2\" of %3 cannot be read.").arg(m_rules.country, value, key));
        else
            m_seen.insert(key);
    }

    // Zero is refused along with malformed text, because 0 minutes means that the limit is absent;
    // BreakBlock passes no target because it has no source of its own.
    bool duration(const QString& value, int& minutes, Source* target = nullptr, const Source& source = {}) {
        const int m = minutesOf(value);
        if (m <= 0)
            return false;
        minutes = m;
        if (target)
            *target = source;
        return true;
    }

    bool breakSteps(const QString& value, const Source& source) {
        // Each comma-separated step is '>' or '>=' followed by the work duration and the break
        // duration, e.g. ">= 6:00 0:30, > 9:00 0:45".
        static const QRegularExpression re(QStringLiteral("^(>=?)\\s*(\\S+)\\s+(\\S+)$"));
        QList<BreakStep> steps;
        for (const QString& part : value.split(QLatin1Char(','))) {
            const QRegularExpressionMatch m = re.match(part.trimmed());
            if (!m.hasMatch())
                return false;
            BreakStep step{minutesOf(m.captured(2)), m.captured(1) == QLatin1String(">="), minutesOf(m.captured(3))};
            if (step.workMinutes <= 0 || step.breakMinutes <= 0)
                return false;
            if (!steps.isEmpty() && (step.workMinutes <= steps.last().workMinutes || step.breakMinutes <= steps.last().breakMinutes))
                return false;   // steps rise in both figures
            steps.append(step);
        }
        // Stored only after every step has been read, so a bad step leaves breakSteps as it was.
        m_rules.breakSteps = steps;
        m_rules.breakSource = source;
        return true;
    }

    bool average(const QString& value, const Source& source) {
        // A duration, then a count with 'w' for weeks or 'm' for months, e.g. "48:00 4m"; the
        // other count stays 0, which is how ReferencePeriod tells the two kinds apart.
        static const QRegularExpression re(QStringLiteral("^(\\S+)\\s+(\\d{1,2})([wm])$"));
        const QRegularExpressionMatch m = re.match(value);
        if (!m.hasMatch())
            return false;
        AverageLimit limit;
        limit.minutesPerWeek = minutesOf(m.captured(1));
        const int n = m.captured(2).toInt();
        (m.captured(3) == QLatin1String("w") ? limit.weeks : limit.months) = n;
        limit.source = source;
        // Checked after filling the limit, but nothing is appended unless both figures are
        // positive.
        if (limit.minutesPerWeek <= 0 || n <= 0)
            return false;
        m_rules.averages.append(limit);
        return true;
    }

    bool freeDay(const QString& value, bool& flag, Source& target, const Source& source) {
        // Only the exact word "free" is accepted.
        if (value != QLatin1String("free"))
            return false;
        flag = true;
        target = source;
        return true;
    }

    bool holidays(const QString& value, const Source& source) {
        QList<QDate> days;
        // "all" leaves holidayDays empty, which the check reads as every full holiday. Otherwise
        // each part is a day.month read in 2000, a leap year, so 29.02 is accepted.
        if (value != QLatin1String("all")) {
            for (const QString& part : value.split(QLatin1Char(','))) {
                const QDate d = QDate::fromString(part.trimmed() + QStringLiteral(".2000"), QStringLiteral("dd.MM.yyyy"));
                if (!d.isValid())
                    return false;
                days.append(d);
            }
        }
        m_rules.holidayFree = true;
        m_rules.holidayDays = days;
        m_rules.holidaySource = source;
        return true;
    }

    RulesFileContent m_content;
    CountryRules m_rules;
    QSet<QString> m_seen;
    bool m_inSection = false;
    // Line number that fail attaches, set at the start of each line.
    int m_line = 0;
};

} // namespace

const QList<Rule>& AllRules() {
    // Same order as the enum; WorkTimeTexts::ruleName picks names by position in this list.
    static const QList<Rule> rules{Rule::Break, Rule::DailyMax, Rule::Average, Rule::Rest, Rule::Sunday, Rule::Holiday};
    return rules;
}

QString RuleKey(Rule rule) {
    for (const RuleName& n : kRuleNames)
        if (n.rule == rule)
            return QString::fromLatin1(n.key);
    // Empty for a value that is not in kRuleNames.
    return {};
}

std::optional<Rule> RuleFromKey(const QString& key) {
    for (const RuleName& n : kRuleNames)
        if (key.compare(QLatin1String(n.key), Qt::CaseInsensitive) == 0)
            return n.rule;
    return std::nullopt;
}

bool CountryRules::has(Rule rule) const {
    // A rule exists only when its limit is set; BreakBlock alone creates no rule.
    switch (rule) {
    case Rule::Break: return !breakSteps.isEmpty();
    case Rule::DailyMax: return dailyMaxMinutes > 0;
    case Rule::Average: return !averages.isEmpty();
    case Rule::Rest: return restMinutes > 0;
    case Rule::Sunday: return sundayFree;
    case Rule::Holiday: return holidayFree;
    }
    return false;
}

// Relies on steps rising in work, so the last step that is passed wins; e.g. with > 6:00 → 30 and
// > 9:00 → 45, exactly 9 h requires 30, while >= 9:00 would require 45.
int CountryRules::requiredBreakMinutes(qint64 workSeconds) const {
    int required = 0;
    for (const BreakStep& s : breakSteps) {
        const qint64 threshold = qint64(s.workMinutes) * 60;
        if (workSeconds > threshold || (s.inclusive && workSeconds == threshold))
            required = s.breakMinutes;
    }
    return required;
}

const CountryRules* RulesFileContent::find(const QString& country) const {
    // Only the argument is trimmed, names compare case-insensitively, and the first matching
    // section wins.
    for (const CountryRules& c : countries)
        if (c.country.compare(country.trimmed(), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

RulesFileContent ParseWorkTimeRules(const QString& text) {
    Parser parser;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        parser.line(lines[i], int(i + 1));
    return parser.finish();
}

RulesFileContent ReadWorkTimeRules(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RulesFileContent content;
        content.problems.append({0, QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString())});
        return content;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        RulesFileContent content;
        content.problems.append({0, QStringLiteral("%1 is not UTF-8 text.").arg(path)});
        return content;
    }
    return ParseWorkTimeRules(text);
}

QString WorkTimeRulesPath() { return DataFilePath(QStringLiteral("holidays/worktime.properties")); }

QSet<Rule> RulesFromKeys(const QString& keys, QStringList* unknown) {
    QSet<Rule> rules;
    // Empty parts are skipped, keys match case-insensitively, and repeated keys collapse in the
    // set.
    for (const QString& part : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const std::optional<Rule> r = RuleFromKey(part.trimmed()))
            rules.insert(*r);
        else if (unknown)
            unknown->append(part.trimmed());
    }
    return rules;
}

QString KeysOfRules(const QSet<Rule>& rules) {
    QStringList keys;
    // Walking AllRules gives a fixed order that does not depend on how the set is ordered.
    for (Rule r : AllRules())
        if (rules.contains(r))
            keys << RuleKey(r);
    return keys.join(QLatin1Char(','));
}

} // namespace hf::worktime
