// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "EntryInput.h"

#include "accounting/clsCurUser.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "store/WorkTimeSwitches.h"
#include "store/clsDatabase.h"
#include "worktime/WorkTimeSource.h"
#include "worktime/WorkTimeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace hf::cli {
namespace {

using namespace hf::worktime;

// Texts of the [WorkTime] section of the language file.
using enum WorkTimeText;
using Texts = WorkTimeTexts;

// Thin wrappers over DurationText and the language texts. DurationText takes seconds, which is why
// the callers multiply minutes by 60.
QString duration(qint64 seconds) { return DurationText(seconds); }
QString describe(const Texts& t, const Finding& f) { return t.finding(f); }
QString ruleName(const Texts& t, Rule r) { return t.ruleName(r); }

// The limit as the rules file gives it, for the listing of a profile's rules.
QString limitText(const CountryRules& c, Rule r) {
    QStringList parts;
    switch (r) {
    case Rule::Break:
        // An inclusive break step of 360 work minutes and 30 break minutes gives ">=" followed by
        // DurationText(21600), a space and DurationText(1800). A minimum break block adds "≥ " and
        // its length.
        for (const BreakStep& s : c.breakSteps)
            parts << QStringLiteral("%1%2 %3").arg(s.inclusive ? QStringLiteral(">=") : QStringLiteral(">"),
                                                   duration(s.workMinutes * 60), duration(s.breakMinutes * 60));
        if (c.breakBlockMinutes > 0)
            parts << QStringLiteral("\u2265 %1").arg(duration(c.breakBlockMinutes * 60));
        break;
    case Rule::DailyMax: parts << duration(c.dailyMaxMinutes * 60); break;
    case Rule::Average:
        // The period is in weeks when weeks is non-zero, otherwise in months. For example, 2880
        // minutes per week over 26 weeks gives DurationText(172800) followed by " / 26w".
        for (const AverageLimit& a : c.averages)
            parts << QStringLiteral("%1 / %2%3").arg(duration(a.minutesPerWeek * 60))
                         .arg(a.weeks ? a.weeks : a.months).arg(a.weeks ? QLatin1Char('w') : QLatin1Char('m'));
        break;
    case Rule::Rest: parts << duration(c.restMinutes * 60); break;
    case Rule::Sunday: parts << QStringLiteral("0:00"); break;
    case Rule::Holiday:
        for (const QDate& d : c.holidayDays)
            parts << d.toString(QStringLiteral("dd.MM"));
        // A country with no listed holidays shows the limit 0:00, the same as the Sunday rule.
        if (parts.isEmpty())
            parts << QStringLiteral("0:00");
        break;
    }
    return parts.join(QStringLiteral(", "));
}

QString lawOf(const CountryRules& c, Rule r) {
    switch (r) {
    case Rule::Break: return c.breakSource.law;
    case Rule::DailyMax: return c.dailySource.law;
    // The law of every averaging limit is collected, duplicates are dropped and the rest are
    // joined with "; ".
    case Rule::Average: {
        QStringList laws;
        for (const AverageLimit& a : c.averages)
            laws << a.source.law;
        laws.removeDuplicates();
        return laws.join(QStringLiteral("; "));
    }
    case Rule::Rest: return c.restSource.law;
    case Rule::Sunday: return c.sundaySource.law;
    case Rule::Holiday: return c.holidaySource.law;
    }
    // Reached only for a Rule value not listed above; it returns an empty law.
    return {};
}

RulesFileContent rulesFile(const Texts& t) {
    RulesFileContent file = ReadWorkTimeRules(WorkTimeRulesPath());
    // A faulty line is left out; the file is refused only when nothing of it can be used.
    if (file.countries.isEmpty())
        Failure(t(BadFile).arg(file.problems.isEmpty() ? WorkTimeRulesPath() : file.problems.first().message));
    return file;
}

// The profile's country rules, or the failure that says why there are none.
const CountryRules& countryRules(const Texts& t, const RulesFileContent& file, const clsCurUser& profile) {
    // Both a positive LaenderID and a non-empty Land are required, and Land names the section that
    // is looked up. The returned reference points into file, so file must outlive it.
    if (profile.LaenderID() <= 0 || profile.Land().isEmpty())
        Failure(t(NoState).arg(profile.User()));
    const CountryRules* rules = file.find(profile.Land());
    if (!rules)
        Failure(t(NoSection).arg(profile.Land()));
    return *rules;
}

QJsonArray keysJson(const QSet<Rule>& rules) {
    QJsonArray keys;
    // The loop runs over AllRules, so the keys come out in a fixed order whatever the QSet's hash
    // order.
    for (Rule r : AllRules())
        if (rules.contains(r))
            keys.append(RuleKey(r));
    return keys;
}

QDate parseDay(const QString& text, const QString& what) {
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!d.isValid())
        UsageError(QStringLiteral("%1 '%2' is not a date (YYYY-MM-DD)").arg(what, text));
    return d;
}

// The rule keys of an option ("rest,sunday" or "all"); unknown keys are a usage error.
QSet<Rule> ruleKeys(const QString& option, const QString& value) {
    // "all" is matched without regard to case or surrounding blanks, and it turns on every rule.
    if (value.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return QSet<Rule>(AllRules().begin(), AllRules().end());
    QStringList unknown;
    const QSet<Rule> rules = RulesFromKeys(value, &unknown);
    QStringList keys;
    for (Rule r : AllRules())
        keys << RuleKey(r);
    // An empty result is refused as well, for example "--off ,". The message quotes the unknown
    // keys, or the whole value when there were none.
    if (!unknown.isEmpty() || rules.isEmpty())
        UsageError(QStringLiteral("--%1 takes rule keys separated by commas (%2, or all); not '%3'")
                       .arg(option, keys.join(QStringLiteral(", ")), unknown.isEmpty() ? value : unknown.join(QLatin1Char(','))));
    return rules;
}

} // namespace

void cmdCheck(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {QStringLiteral("from"), QStringLiteral("to")}, {QStringLiteral("json")});
    // USER is required, and an optional second positional gives a month.
    a.expectPositionals(1, 2);
    const QString user = a.positional(0, QStringLiteral("USER"));
    QDate from, to;
    if (a.positionals().size() == 2) {
        if (a.has(QStringLiteral("from")) || a.has(QStringLiteral("to")))
            UsageError(QStringLiteral("give a month or --from and --to, not both"));
        from = ParseMonth(a.positional(1, QStringLiteral("YYYY-MM")));
        // A month parsed as 2024-02-01 gives a range ending at 2024-03-01 minus one day, which is
        // 2024-02-29.
        to = from.addMonths(1).addDays(-1);
    } else {
        if (!a.has(QStringLiteral("from")) || !a.has(QStringLiteral("to")))
            UsageError(QStringLiteral("give a month (YYYY-MM) or both --from and --to"));
        from = parseDay(a.value(QStringLiteral("from")), QStringLiteral("--from"));
        to = parseDay(a.value(QStringLiteral("to")), QStringLiteral("--to"));
        if (to < from)
            UsageError(QStringLiteral("--to must not lie before --from"));
        // 3660 days is ten years of 366 days each, so any ten calendar years pass.
        if (from.daysTo(to) > 3660)
            UsageError(QStringLiteral("check at most ten years at once"));
    }
    const Texts t;
    // The rules file is read before ctx.store() is called, so a bad rules file fails before the
    // database is reached.
    const RulesFileContent file = rulesFile(t);
    clsDatabase& db = ctx.store();
    ctx.owner(user);
    const clsCurUser profile = LoadUser(db, user);
    countryRules(t, file, profile);   // fails with the reason when there are none
    const ProfileCheck check = CheckProfile(db, profile, file, from, to);
    // Only Error::Failed stops the command here. Any other outcome goes on to report
    // check.findings.
    if (check.error == ProfileCheck::Error::Failed)
        Failure(QStringLiteral("the entries of %1 could not be read%2").arg(user,
                    check.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(check.detail)));

    QJsonArray findings;
    QStringList lines;
    for (const Finding& f : check.findings) {
        // A finding on a single day shows one ISO date; a longer one shows "from..to".
        const QString period = f.from == f.to ? f.from.toString(Qt::ISODate)
                                              : f.from.toString(Qt::ISODate) + QStringLiteral("..") + f.to.toString(Qt::ISODate);
        const QString text = describe(t, f);
        QJsonObject o{{QStringLiteral("Rule"), RuleKey(f.rule)},
                      {QStringLiteral("From"), f.from.toString(Qt::ISODate)},
                      {QStringLiteral("To"), f.to.toString(Qt::ISODate)},
                      {QStringLiteral("Figure"), duration(f.figure)},
                      {QStringLiteral("Limit"), duration(f.limit)},
                      {QStringLiteral("FigureSeconds"), f.figure},
                      {QStringLiteral("LimitSeconds"), f.limit},
                      {QStringLiteral("Law"), f.source.law},
                      {QStringLiteral("Checked"), f.source.checked.toString(Qt::ISODate)},
                      {QStringLiteral("Text"), text}};
        if (f.rule == Rule::Break)
            o.insert(QStringLiteral("Worked"), duration(f.worked));
        findings.append(o);
        // The period is padded to ten characters so single dates line up; ranges run longer.
        lines << QStringLiteral("%1  %2  (%3)").arg(period.leftJustified(10), text, f.source.law);
    }
    if (check.findings.isEmpty())
        lines << t(NothingFound);
    const QJsonObject doc{{QStringLiteral("Anwender"), user},
                          {QStringLiteral("Country"), check.rules.country},
                          {QStringLiteral("From"), from.toString(Qt::ISODate)},
                          {QStringLiteral("To"), to.toString(Qt::ISODate)},
                          {QStringLiteral("Off"), keysJson(check.off)},
                          {QStringLiteral("Findings"), findings}};
    // --json after the command words does what the global option does.
    if (ctx.json())
        ctx.setJson(doc);
    else if (a.has(QStringLiteral("json")))
        ctx.line(QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)).trimmed());
    else
        for (const QString& l : lines)
            ctx.line(l);
    // Exit code 1 marks findings in every output mode, JSON included, so scripts can test it.
    if (!check.findings.isEmpty())
        ctx.setExitCode(1);
}

void cmdUserWorktime(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {QStringLiteral("off"), QStringLiteral("on")}, {});
    a.expectPositionals(1, 1);
    const QString user = a.positional(0, QStringLiteral("USER"));
    const QSet<Rule> turnOff = a.has(QStringLiteral("off")) ? ruleKeys(QStringLiteral("off"), a.value(QStringLiteral("off"))) : QSet<Rule>();
    const QSet<Rule> turnOn = a.has(QStringLiteral("on")) ? ruleKeys(QStringLiteral("on"), a.value(QStringLiteral("on"))) : QSet<Rule>();
    // For example, "--off rest --on rest,sunday" is refused here, before anything is read.
    if (turnOff.intersects(turnOn))
        UsageError(QStringLiteral("a rule cannot be turned off and on at once"));
    const Texts t;
    const RulesFileContent file = rulesFile(t);
    clsDatabase& db = ctx.store();
    ctx.owner(user);
    const clsCurUser profile = LoadUser(db, user);
    const CountryRules& rules = countryRules(t, file, profile);
    // An empty optional means the profile's stored switches could not be read, which is different
    // from having no rules switched off.
    const std::optional<QString> stored = ReadWorkTimeRulesOff(db, user);
    if (!stored)
        Failure(QStringLiteral("the rules of %1 could not be read").arg(user));
    QSet<Rule> off = RulesFromKeys(*stored);
    if (!turnOff.isEmpty() || !turnOn.isEmpty()) {
        // The new switches are added and the turned-on ones removed. Stored {rest} with --off
        // sunday and --on rest gives {sunday}. Nothing is written when neither option is given, so
        // a plain call only lists.
        off = (off | turnOff) - turnOn;
        if (!WriteWorkTimeRulesOff(db, user, KeysOfRules(off)))
            Failure(t(NotChanged).arg(user));
    }

    QJsonArray list;
    for (Rule r : AllRules()) {
        // A rule missing from the country's section shows as NotInLaw whatever its switch. The
        // JSON On field reports the switch alone, while the text column combines both.
        const bool inLaw = rules.has(r);
        const bool active = inLaw && !off.contains(r);
        list.append(QJsonObject{{QStringLiteral("Rule"), RuleKey(r)},
                                {QStringLiteral("InLaw"), inLaw},
                                {QStringLiteral("On"), !off.contains(r)},
                                {QStringLiteral("Limit"), inLaw ? limitText(rules, r) : QString()},
                                {QStringLiteral("Law"), lawOf(rules, r)}});
        // Here both the text lines and the JSON object are handed to ctx unconditionally, whereas
        // the other commands choose between them by ctx.json().
        ctx.line(QStringLiteral("%1 %2 %3  %4%5")
                     .arg(RuleKey(r).leftJustified(8), ruleName(t, r).leftJustified(36),
                          (inLaw ? (active ? t(On) : t(Off)) : t(NotInLaw)).leftJustified(4),
                          inLaw ? limitText(rules, r) : QString(),
                          inLaw ? QStringLiteral("  (%1)").arg(lawOf(rules, r)) : QString()));
    }
    ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), user},
                            {QStringLiteral("Country"), rules.country},
                            {QStringLiteral("Off"), keysJson(off)},
                            {QStringLiteral("Rules"), list}});
}

} // namespace hf::cli
