// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up of per-person mode on PostgreSQL. Everything the server enforces lives in
// these statements: the programs' SQL stays as it is, each person merely connects as
// their own role.
#include "ServerSetup.h"

#include "AccountProfiles.h"
#include "StoreResult.h"
#include "clsDatabase.h"
#include "services/Trace.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>

namespace hf::server {
namespace {

// A text literal for names that come from the catalog or an account.
QString lit(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString allRows();
QString adminCondition(const QString& s) { return QStringLiteral("(SELECT %1.hf_rows(4)) = %2").arg(s, allRows()); }

// Own rows: the lowest level that may do it (4: nobody below level 3).
struct Levels {
    int select, insert, update, remove;
};

struct PerUserTable {
    const char* name;
    Levels own;
};

// Entries: 0 reads, 1 adds and changes, 2 deletes. Rights, rules, opening balances and
// closed months: read only below level 3. The summary cache and the logon and change
// stamps are written by each person's own programs at every level.
const PerUserTable kPerUserTables[] = {
    {"status", {0, 1, 1, 2}},
    {"regeln", {0, 4, 4, 4}},
    {"vorgaben", {0, 4, 4, 4}},
    {"anwenderrechte", {0, 4, 4, 4}},
    {"gesperrteanwender", {0, 4, 4, 4}},
    {"zusammenfassung", {0, 0, 0, 1}},
    {"aktanwender", {0, 0, 0, 4}},
    {"aenderungsliste", {0, 0, 0, 0}},
    {"monatsabschluss", {0, 4, 4, 4}},
};

// Read by everybody, written by level 3 only.
const char* const kSharedTables[] = {"global", "parameter", "refferenztage", "laender", "laenderfeiertage",
                                     "bundeslandfeiertage", "simpleprojects"};

// Entries, rules, opening balances, rights and closings leave a row in the audit trail.
const char* const kAuditedTables[] = {"status", "regeln", "vorgaben", "anwenderrechte", "monatsabschluss"};

// Longer than the user column, so it is never a row's user.
QString allRows() { return QStringLiteral("repeat('*', 51)"); }

// Commands any person may do on their own rows are the persons' own policies, whose
// condition is a constant (see hf_person_policies); the rest ask the session's level.
QString ownCondition(const QString& s, int level) {
    if (level > 3)
        return adminCondition(s);
    return QStringLiteral("(SELECT %1.hf_rows(%2)) IN (anwender, %3)").arg(s).arg(level).arg(allRows());
}

// Per table, the commands every person may do on their own rows, whatever their level:
// these are each person's own policies with the profile as a constant (level 3: all rows),
// so reading costs no look-up of the session's level. They are remade only when a person's
// mapping or administrator rights change.
QString personCommands() {
    QStringList rows;
    auto add = [&rows](const char* table, int level, const char* command) {
        if (level == 0)
            rows << QStringLiteral("('%1', '%2')").arg(QLatin1String(table), QLatin1String(command));
    };
    for (const PerUserTable& t : kPerUserTables) {
        add(t.name, t.own.select, "SELECT");
        add(t.name, t.own.insert, "INSERT");
        add(t.name, t.own.update, "UPDATE");
        add(t.name, t.own.remove, "DELETE");
    }
    add("aenderungsprotokoll", 0, "SELECT");
    return QStringLiteral("(VALUES %1) v(t, c)").arg(rows.join(QStringLiteral(", ")));
}

// An empty condition leaves the command to the persons' own policies (or to nobody).
// `seen` is what a person reads: the rows an update or a delete is first tried on.
QStringList policies(const QString& s, const QString& table, const QString& owner, const QString& people,
                     const QString& select, const QString& insert, const QString& update, const QString& remove,
                     const QString& seen) {
    const QString t = s + QLatin1Char('.') + table;
    QStringList out = {
        QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(t),
        QStringLiteral("ALTER TABLE %1 FORCE ROW LEVEL SECURITY").arg(t),
        // The owner is no person: its own functions (the audit trail, the level) see all.
        QStringLiteral("DROP POLICY IF EXISTS hf_owner ON %1").arg(t),
        QStringLiteral("CREATE POLICY hf_owner ON %1 TO %2 USING (true) WITH CHECK (true)").arg(t, owner),
    };
    auto one = [&](const char* name, const char* command, const QString& use, const QString& check) {
        out << QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(QLatin1String(name), t);
        if (use.isEmpty() && check.isEmpty())
            return;
        QString p = QStringLiteral("CREATE POLICY %1 ON %2 FOR %3 TO %4").arg(QLatin1String(name), t, QLatin1String(command), people);
        if (!use.isEmpty())
            p += QStringLiteral(" USING (%1)").arg(use);
        if (!check.isEmpty())
            p += QStringLiteral(" WITH CHECK (%1)").arg(check);
        out << p;
    };
    one("hf_select", "SELECT", select, {});
    one("hf_insert", "INSERT", {}, insert);
    // Rows a person sees reach the rights trigger, which refuses with a clear message
    // instead of changing nothing silently.
    one("hf_update", "UPDATE", update.isEmpty() || seen.isEmpty() ? update : seen, update);
    one("hf_delete", "DELETE", remove.isEmpty() || seen.isEmpty() ? remove : seen, {});
    return out;
}

QString definer(const QString& s, const QString& signature, const QString& returns, const char* language,
                const char* volatility, const QString& body) {
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1.%2 RETURNS %3 LANGUAGE %4 %5 SECURITY DEFINER "
                          "SET search_path = pg_catalog, pg_temp AS $hf$%6$hf$")
        .arg(s, signature, returns, QLatin1String(language), QLatin1String(volatility), body);
}

// A piece of the owner's functions, run with their rights and pinned search_path: no
// second switch of user and settings inside a call that already made it.
QString ownersPiece(const QString& s, const QString& signature, const QString& returns, const QString& body) {
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1.%2 RETURNS %3 LANGUAGE plpgsql STABLE AS $hf$%4$hf$")
        .arg(s, signature, returns, body);
}

QStringList functions(const Names& n) {
    const QString s = QuoteIdent(n.schema);
    QStringList out;
    // PL/pgSQL keeps its plans for the session: these run in every statement's policies.
    out << definer(s, QStringLiteral("hf_profile()"), QStringLiteral("varchar"), "plpgsql", "STABLE",
                   QStringLiteral(" BEGIN RETURN (SELECT anwender FROM %1.serverrollen WHERE rolle = session_user); END ").arg(s));
    // No rights row: the default level of new profiles, as the programs read it.
    out << ownersPiece(s, QStringLiteral("hf_level_of(p varchar)"), QStringLiteral("integer"),
                   QStringLiteral(" DECLARE l integer; BEGIN "
                                  "IF p IS NULL THEN RETURN -1; END IF; "
                                  "SELECT rechte INTO l FROM %1.anwenderrechte WHERE anwender = p; "
                                  "IF l IS NOT NULL THEN RETURN l; END IF; "
                                  "SELECT CASE WHEN trim(v.value) IN ('-1','0','1','2','3') THEN trim(v.value)::integer END INTO l "
                                  "FROM %1.parameter v WHERE v.parameter = 'NewProfiles'; "
                                  "RETURN coalesce(l, 1); END ")
                       .arg(s));
    out << definer(s, QStringLiteral("hf_level()"), QStringLiteral("integer"), "plpgsql", "STABLE",
                   QStringLiteral(" BEGIN RETURN %1.hf_level_of((SELECT anwender FROM %1.serverrollen WHERE rolle = session_user)); END ")
                       .arg(s));
    // What the policies compare a row's user with, in one call per statement: the
    // session's profile when its level reaches p_min, the mark of "every row" for level 3
    // (longer than any profile name, so no row's user equals it), else NULL.
    out << definer(s, QStringLiteral("hf_rows(p_min integer)"), QStringLiteral("varchar"), "plpgsql", "STABLE",
                   QStringLiteral(" DECLARE p varchar; l integer; BEGIN "
                                  "SELECT m.anwender, r.rechte INTO p, l FROM %1.serverrollen m "
                                  "LEFT JOIN %1.anwenderrechte r ON r.anwender = m.anwender WHERE m.rolle = session_user; "
                                  "IF p IS NULL THEN RETURN NULL; END IF; "
                                  "IF l IS NULL THEN l := %1.hf_level(); END IF; "
                                  "IF l = 3 THEN RETURN %2; END IF; "
                                  "IF l >= p_min THEN RETURN p; END IF; RETURN NULL; END ")
                       .arg(s, allRows()));
    // Level 3, or the database administrator who runs the set-up.
    out << definer(s, QStringLiteral("hf_is_admin()"), QStringLiteral("boolean"), "plpgsql", "STABLE",
                   QStringLiteral(" BEGIN RETURN %1.hf_level() = 3 OR EXISTS (SELECT 1 FROM pg_roles WHERE rolname = session_user AND rolsuper); END ")
                       .arg(s));
    // A person's own policies (see personCommands): made afresh when the mapping or
    // whether the person is an administrator changed, or when forced (the set-up, a new
    // mapping). Policy changes lock their tables, so a busy table fails the change after
    // a while rather than holding everyone up behind it.
    out << definer(s, QStringLiteral("hf_person_policies(p_role name, p_force boolean)"), QStringLiteral("void"), "plpgsql", "VOLATILE",
                   QStringLiteral(" DECLARE p varchar; have varchar; want varchar; cond text; waits text; x record; n text; BEGIN "
                                  "SELECT m.anwender, m.sicht INTO p, have FROM %1.serverrollen m WHERE m.rolle = p_role; "
                                  "IF p IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_role) THEN p := NULL; END IF; "
                                  "want := CASE WHEN p IS NULL THEN NULL WHEN %1.hf_level_of(p) = 3 THEN %2 ELSE p END; "
                                  "IF NOT p_force AND want IS NOT DISTINCT FROM have THEN RETURN; END IF; "
                                  "waits := current_setting('lock_timeout'); "
                                  "IF waits IN ('0', '') THEN PERFORM set_config('lock_timeout', '10s', true); END IF; "
                                  "cond := CASE WHEN want = %2 THEN 'true' ELSE format('anwender = %L', p) END; "
                                  "FOR x IN SELECT v.t, v.c FROM %3 LOOP "
                                  "n := 'hf_' || lower(left(x.c, 1)) || '_' || md5(p_role); "
                                  "IF EXISTS (SELECT 1 FROM pg_policy WHERE polname = n AND polrelid = format('%I.%I', %4, x.t)::regclass) THEN "
                                  "EXECUTE format('DROP POLICY %I ON %I.%I', n, %4, x.t); END IF; "
                                  "IF want IS NOT NULL THEN "
                                  "EXECUTE format('CREATE POLICY %I ON %I.%I FOR %s TO %I %s', n, %4, x.t, x.c, p_role, "
                                  "CASE x.c WHEN 'INSERT' THEN format('WITH CHECK (%s)', cond) "
                                  "WHEN 'UPDATE' THEN format('USING (%s) WITH CHECK (%s)', cond, cond) ELSE format('USING (%s)', cond) END); "
                                  "END IF; END LOOP; "
                                  "UPDATE %1.serverrollen SET sicht = want WHERE rolle = p_role AND sicht IS DISTINCT FROM want; "
                                  "IF waits IN ('0', '') THEN PERFORM set_config('lock_timeout', waits, true); END IF; END ")
                       .arg(s, allRows(), personCommands(), lit(n.schema)));
    // After rights or the default level of new profiles changed: every person's policies
    // are looked at, and remade where administrator rights differ from them.
    out << definer(s, QStringLiteral("hf_sync_persons()"), QStringLiteral("trigger"), "plpgsql", "VOLATILE",
                   QStringLiteral(" BEGIN PERFORM %1.hf_person_policies(m.rolle, false) FROM %1.serverrollen m; RETURN NULL; END ")
                       .arg(s));
    // The first closed month of the user that the interval touches, as YYYY-MM.
    out << definer(s, QStringLiteral("hf_closed_month(p_user varchar, p_from timestamp, p_to timestamp)"),
                   QStringLiteral("text"), "plpgsql", "STABLE",
                   QStringLiteral(" BEGIN RETURN (SELECT to_char(make_date(c.jahr, c.monat, 1), 'YYYY-MM') FROM %1.monatsabschluss c "
                                  "WHERE c.anwender = p_user AND p_from < make_date(c.jahr, c.monat, 1) + interval '1 month' "
                                  "AND (coalesce(p_to, p_from) > make_date(c.jahr, c.monat, 1) OR p_from >= make_date(c.jahr, c.monat, 1)) "
                                  "ORDER BY c.jahr, c.monat LIMIT 1); END ")
                       .arg(s));
    out << definer(s, QStringLiteral("hf_audit()"), QStringLiteral("trigger"), "plpgsql", "VOLATILE",
                   QStringLiteral(" DECLARE o jsonb; n jsonb; r jsonb; BEGIN "
                                  "IF TG_OP <> 'INSERT' THEN o := to_jsonb(OLD); END IF; "
                                  "IF TG_OP <> 'DELETE' THEN n := to_jsonb(NEW); END IF; "
                                  "IF TG_OP = 'UPDATE' AND o = n THEN RETURN NULL; END IF; "
                                  "r := coalesce(n, o); "
                                  "INSERT INTO %1.aenderungsprotokoll (rolle, profil, anwender, tabelle, aktion, zeile, alt, neu) "
                                  "VALUES (session_user, %1.hf_profile(), r->>'anwender', TG_TABLE_NAME, left(TG_OP, 1), "
                                  "coalesce(r->>'id', (r->>'jahr') || '-' || lpad(r->>'monat', 2, '0'), r->>'anwender'), o, n); "
                                  "RETURN NULL; END ")
                       .arg(s));
    const QString refuse = QStringLiteral("RAISE EXCEPTION 'Horaflux: the month % of % is closed', m, u "
                                          "USING ERRCODE = '42501', HINT = 'Only an administrator can change a closed month.'; ");
    out << definer(s, QStringLiteral("hf_guard_status()"), QStringLiteral("trigger"), "plpgsql", "VOLATILE",
                   QStringLiteral(" DECLARE m text; u text; BEGIN "
                                  "IF TG_OP <> 'INSERT' THEN u := OLD.anwender; m := %1.hf_closed_month(OLD.anwender, OLD.angemeldet, OLD.abgemeldet); END IF; "
                                  "IF m IS NULL AND TG_OP <> 'DELETE' THEN u := NEW.anwender; m := %1.hf_closed_month(NEW.anwender, NEW.angemeldet, NEW.abgemeldet); END IF; "
                                  "IF m IS NOT NULL AND NOT %1.hf_is_admin() THEN %2 END IF; "
                                  "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END ")
                       .arg(s, refuse));
    // Whether the level allows the command; the arguments are the lowest level for an
    // insert, an update and a delete of one's own rows (4: level 3 only). The level is the
    // session's, not the row's: asked once a statement, and only when it changed rows.
    out << definer(s, QStringLiteral("hf_check_rights()"), QStringLiteral("trigger"), "plpgsql", "VOLATILE",
                   QStringLiteral(" DECLARE need integer; l integer; BEGIN "
                                  "IF NOT EXISTS (SELECT 1 FROM hf_changed) THEN RETURN NULL; END IF; "
                                  "l := %1.hf_level(); "
                                  "need := TG_ARGV[CASE TG_OP WHEN 'INSERT' THEN 0 WHEN 'UPDATE' THEN 1 ELSE 2 END]::integer; "
                                  "IF l < 3 AND l < need AND NOT %1.hf_is_admin() THEN RAISE EXCEPTION 'Horaflux: % of % needs rights level %', "
                                  "lower(TG_OP), TG_TABLE_NAME, least(need, 3) USING ERRCODE = '42501'; END IF; "
                                  "RETURN NULL; END ")
                       .arg(s));
    // The month's figures of a closed month stay as they were closed: one look at the
    // closed months for all rows a statement wrote (and, for an update, the rows it left).
    const auto firstClosedOf = [&s](const char* rows) {
        return QStringLiteral("SELECT c.anwender, c.jahr || '-' || lpad(c.monat::text, 2, '0') INTO u, m FROM %2 n "
                              "JOIN %1.monatsabschluss c ON c.anwender = n.anwender AND c.jahr = n.jahr AND c.monat = n.monat "
                              "ORDER BY c.jahr, c.monat LIMIT 1; ")
            .arg(s, QLatin1String(rows));
    };
    out << definer(s, QStringLiteral("hf_check_summary_closed()"), QStringLiteral("trigger"), "plpgsql", "VOLATILE",
                   QStringLiteral(" DECLARE m text; u text; BEGIN %3"
                                  "IF m IS NULL AND TG_OP = 'UPDATE' THEN %4END IF; "
                                  "IF m IS NOT NULL AND NOT %1.hf_is_admin() THEN %2 END IF; "
                                  "RETURN NULL; END ")
                       .arg(s, refuse, firstClosedOf("hf_changed"), firstClosedOf("hf_before")));
    // A month's rules are the profile's (level 3 writes those): below level 3 a new month
    // takes them from the rules, a stored month keeps its own unless it takes the rules.
    // New months are looked at once a statement and mended only where they differ (the
    // programs write the rules); the level is asked only then.
    out << definer(s, QStringLiteral("hf_summary_rules_added()"), QStringLiteral("trigger"), "plpgsql", "VOLATILE",
                   QStringLiteral(" BEGIN "
                                  "IF NOT EXISTS (SELECT 1 FROM hf_changed n JOIN %1.regeln r ON r.anwender = n.anwender WHERE "
                                  "coalesce(r.wochenstunden, n.wochenstunden) IS DISTINCT FROM n.wochenstunden OR coalesce(r.wochentage, n.wochentage) IS DISTINCT FROM n.wochentage OR coalesce(r.fahrtzeitanrechung, n.fahrtzeitanrechung) IS DISTINCT FROM n.fahrtzeitanrechung OR coalesce(r.jahresurlaub, n.jahresurlaub) IS DISTINCT FROM n.jahresurlaub OR coalesce(r.bundesland, n.bundesland) IS DISTINCT FROM n.bundesland OR coalesce(r.maxueberstunden, n.maxueberstunden) IS DISTINCT FROM n.maxueberstunden OR coalesce(r.keyueberstunden, n.keyueberstunden) IS DISTINCT FROM n.keyueberstunden) THEN RETURN NULL; END IF; "
                                  "IF %1.hf_is_admin() THEN RETURN NULL; END IF; "
                                  "UPDATE %1.zusammenfassung z SET wochenstunden = coalesce(r.wochenstunden, z.wochenstunden), wochentage = coalesce(r.wochentage, z.wochentage), fahrtzeitanrechung = coalesce(r.fahrtzeitanrechung, z.fahrtzeitanrechung), jahresurlaub = coalesce(r.jahresurlaub, z.jahresurlaub), bundesland = coalesce(r.bundesland, z.bundesland), maxueberstunden = coalesce(r.maxueberstunden, z.maxueberstunden), keyueberstunden = coalesce(r.keyueberstunden, z.keyueberstunden) "
                                  "FROM hf_changed n JOIN %1.regeln r ON r.anwender = n.anwender "
                                  "WHERE z.anwender = n.anwender AND z.jahr = n.jahr AND z.monat = n.monat; "
                                  "RETURN NULL; END ")
                       .arg(s));
    out << definer(s, QStringLiteral("hf_summary_rules()"), QStringLiteral("trigger"), "plpgsql", "VOLATILE",
                   QStringLiteral(" DECLARE r %1.regeln%ROWTYPE; f %1.zusammenfassung%ROWTYPE; BEGIN "
                                  "SELECT * INTO r FROM %1.regeln WHERE anwender = NEW.anwender; "
                                  "f := NEW; "
                                  "f.wochenstunden := CASE WHEN f.wochenstunden IS NOT DISTINCT FROM r.wochenstunden THEN f.wochenstunden ELSE OLD.wochenstunden END; f.wochentage := CASE WHEN f.wochentage IS NOT DISTINCT FROM r.wochentage THEN f.wochentage ELSE OLD.wochentage END; f.fahrtzeitanrechung := CASE WHEN f.fahrtzeitanrechung IS NOT DISTINCT FROM r.fahrtzeitanrechung THEN f.fahrtzeitanrechung ELSE OLD.fahrtzeitanrechung END; f.jahresurlaub := CASE WHEN f.jahresurlaub IS NOT DISTINCT FROM r.jahresurlaub THEN f.jahresurlaub ELSE OLD.jahresurlaub END; f.bundesland := CASE WHEN f.bundesland IS NOT DISTINCT FROM r.bundesland THEN f.bundesland ELSE OLD.bundesland END; f.maxueberstunden := CASE WHEN f.maxueberstunden IS NOT DISTINCT FROM r.maxueberstunden THEN f.maxueberstunden ELSE OLD.maxueberstunden END; f.keyueberstunden := CASE WHEN f.keyueberstunden IS NOT DISTINCT FROM r.keyueberstunden THEN f.keyueberstunden ELSE OLD.keyueberstunden END; "
                                  "IF f IS DISTINCT FROM NEW AND NOT %1.hf_is_admin() THEN RETURN f; END IF; "
                                  "RETURN NEW; END ")
                       .arg(s));
    // A login role for a profile; made by level 3 (Profiles, account sync) or the set-up.
    // Roles that could bypass the policies are never taken over.
    out << definer(s, QStringLiteral("hf_add_person(p_role text, p_profile text)"), QStringLiteral("void"), "plpgsql", "VOLATILE",
                   QStringLiteral(" BEGIN "
                                  "IF NOT %1.hf_is_admin() THEN RAISE EXCEPTION 'Horaflux: only an administrator adds persons' USING ERRCODE = '42501'; END IF; "
                                  "IF coalesce(length(p_role), 0) = 0 OR length(p_role) > 63 OR coalesce(length(p_profile), 0) = 0 OR length(p_profile) > 50 "
                                  "THEN RAISE EXCEPTION 'Horaflux: unusable role or profile name' USING ERRCODE = '22023'; END IF; "
                                  "IF p_role IN (%2, %3) OR EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_role AND (rolsuper OR rolcreaterole OR rolbypassrls "
                                  "OR rolname IN (SELECT tableowner FROM pg_tables WHERE schemaname = %4))) "
                                  "THEN RAISE EXCEPTION 'Horaflux: the role % cannot be a person', p_role USING ERRCODE = '42501'; END IF; "
                                  "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_role) THEN "
                                  "EXECUTE format('CREATE ROLE %I LOGIN', p_role); END IF; "
                                  "EXECUTE format('GRANT %I TO %I', %3, p_role); "
                                  "INSERT INTO %1.serverrollen (rolle, anwender) VALUES (p_role, p_profile) "
                                  "ON CONFLICT (rolle) DO UPDATE SET anwender = EXCLUDED.anwender; "
                                  "PERFORM %1.hf_person_policies(p_role, true); END ")
                       .arg(s, lit(n.owner), lit(n.people), lit(n.schema)));
    // A password arrives as its SCRAM verifier only. Own role always; others' for level 3.
    out << definer(s, QStringLiteral("hf_set_password(p_role text, p_verifier text)"), QStringLiteral("void"), "plpgsql", "VOLATILE",
                   QStringLiteral(" BEGIN "
                                  "IF p_role <> session_user AND NOT %1.hf_is_admin() THEN "
                                  "RAISE EXCEPTION 'Horaflux: only an administrator sets others'' passwords' USING ERRCODE = '42501'; END IF; "
                                  "IF NOT EXISTS (SELECT 1 FROM %1.serverrollen WHERE rolle = p_role) THEN "
                                  "RAISE EXCEPTION 'Horaflux: % is no person of this database', p_role USING ERRCODE = '42501'; END IF; "
                                  "IF p_verifier NOT LIKE 'SCRAM-SHA-256$%' THEN "
                                  "RAISE EXCEPTION 'Horaflux: a password is set from its verifier only' USING ERRCODE = '22023'; END IF; "
                                  "EXECUTE format('ALTER ROLE %I PASSWORD %L', p_role, p_verifier); END ")
                       .arg(s));
    return out;
}

} // namespace

Names NamesFor(const QString& database, const QString& schema) {
    const QString base = database.toLower().left(50);
    return {schema, base + QStringLiteral("_owner"), base + QStringLiteral("_people")};
}

QString QuoteIdent(const QString& name) {
    QString t = name;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString RoleNameFor(const QString& account) {
    QString role = account.toLower();
    while (role.toUtf8().size() > 63)
        role.chop(1);
    return role;
}

QStringList SetupStatements(const Names& n) {
    const QString s = QuoteIdent(n.schema);
    const QString owner = QuoteIdent(n.owner);
    const QString people = QuoteIdent(n.people);
    QStringList out;
    out << QStringLiteral("DO $hf$ BEGIN "
                          "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN CREATE ROLE %2 NOLOGIN; END IF; "
                          "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %3) THEN CREATE ROLE %4 NOLOGIN; END IF; "
                          "END $hf$")
               .arg(lit(n.owner), owner, lit(n.people), people);
    // The owner makes the persons' login roles (through hf_add_person only).
    out << QStringLiteral("ALTER ROLE %1 NOLOGIN NOINHERIT CREATEROLE").arg(owner);
    out << QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(people);

    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1.serverrollen (rolle name PRIMARY KEY, anwender varchar(50) NOT NULL)").arg(s);
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS serverrollen_anwender ON %1.serverrollen (anwender)").arg(s);
    // What the person's own policies let them see: the profile, or every row (level 3).
    out << QStringLiteral("ALTER TABLE %1.serverrollen ADD COLUMN IF NOT EXISTS sicht varchar(51)").arg(s);
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1.monatsabschluss (anwender varchar(50) NOT NULL, jahr integer NOT NULL, "
                          "monat integer NOT NULL CHECK (monat BETWEEN 1 AND 12), zeit timestamp NOT NULL DEFAULT localtimestamp, "
                          "rolle name NOT NULL DEFAULT session_user, werte text, PRIMARY KEY (anwender, jahr, monat))")
               .arg(s);
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1.aenderungsprotokoll (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                          "zeit timestamp NOT NULL DEFAULT localtimestamp, rolle name NOT NULL, profil varchar(50), "
                          "anwender varchar(50), tabelle name NOT NULL, aktion char(1) NOT NULL, zeile text, alt jsonb, neu jsonb)")
               .arg(s);
    out << QStringLiteral("ALTER TABLE %1.aenderungsprotokoll ADD COLUMN IF NOT EXISTS programm text "
                          "DEFAULT current_setting('application_name', true)").arg(s);
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS aenderungsprotokoll_anwender ON %1.aenderungsprotokoll (anwender, zeit)").arg(s);

    out << functions(n);

    // Everything in the schema belongs to the owner; whoever owned it before keeps nothing.
    out << QStringLiteral("DO $hf$ DECLARE r record; o oid := (SELECT oid FROM pg_roles WHERE rolname = %1); BEGIN "
                          "FOR r IN SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
                          "WHERE s.nspname = %2 AND c.relkind IN ('r', 'v', 'p') AND c.relowner <> o LOOP "
                          "IF r.relkind = 'v' THEN EXECUTE format('ALTER VIEW %I.%I OWNER TO %I', %2, r.relname, %1); "
                          "ELSE EXECUTE format('ALTER TABLE %I.%I OWNER TO %I', %2, r.relname, %1); END IF; END LOOP; "
                          "FOR r IN SELECT p.oid::regprocedure AS f FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
                          "WHERE s.nspname = %2 AND p.proowner <> o LOOP "
                          "EXECUTE format('ALTER FUNCTION %s OWNER TO %I', r.f, %1); END LOOP; "
                          "IF (SELECT nspowner FROM pg_namespace WHERE nspname = %2) <> o THEN "
                          "EXECUTE format('ALTER SCHEMA %I OWNER TO %I', %2, %1); END IF; END $hf$")
               .arg(lit(n.owner), lit(n.schema));
    out << QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(s);
    out << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, people);
    // The view reads with the rights of whoever asks, so the policies apply through it.
    out << QStringLiteral("ALTER VIEW %1.anwender SET (security_invoker = true)").arg(s);
    out << QStringLiteral("REVOKE ALL ON %1.anwender FROM PUBLIC").arg(s);
    out << QStringLiteral("GRANT SELECT ON %1.anwender TO %2").arg(s, people);

    for (const PerUserTable& t : kPerUserTables) {
        const QString name = QString::fromLatin1(t.name);
        out << QStringLiteral("REVOKE ALL ON %1.%2 FROM PUBLIC").arg(s, name);
        out << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1.%2 TO %3").arg(s, name, people);
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_anwender ON %2.%1 (anwender)").arg(name, s);
        const auto generic = [&](int level) { return level == 0 ? QString() : ownCondition(s, level); };
        out << policies(s, name, owner, people, generic(t.own.select), generic(t.own.insert), generic(t.own.update),
                        generic(t.own.remove), ownCondition(s, 0));
    }
    for (const char* table : kSharedTables) {
        const QString name = QString::fromLatin1(table);
        const QString admin = adminCondition(s);
        out << QStringLiteral("REVOKE ALL ON %1.%2 FROM PUBLIC").arg(s, name);
        out << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1.%2 TO %3").arg(s, name, people);
        out << policies(s, name, owner, people, QStringLiteral("true"), admin, admin, admin, QStringLiteral("true"));
    }
    // The trail: read your own rows (level 3 all); written only by the owner's trigger.
    out << QStringLiteral("REVOKE ALL ON %1.aenderungsprotokoll FROM PUBLIC").arg(s);
    out << QStringLiteral("GRANT SELECT ON %1.aenderungsprotokoll TO %2").arg(s, people);
    out << policies(s, QStringLiteral("aenderungsprotokoll"), owner, people, {}, {}, {}, {}, {});
    // The mapping: nobody but the owner and the set-up.
    out << QStringLiteral("REVOKE ALL ON %1.serverrollen FROM PUBLIC").arg(s);
    out << policies(s, QStringLiteral("serverrollen"), owner, people, {}, {}, {}, {}, {});

    // New entries and holidays draw their numbers; the trail's numbers are the owner's.
    out << QStringLiteral("DO $hf$ DECLARE q text; BEGIN FOR q IN SELECT pg_get_serial_sequence(%1 || '.' || t, 'id') "
                          "FROM unnest(ARRAY['status', 'laenderfeiertage', 'bundeslandfeiertage', 'simpleprojects']) t LOOP "
                          "IF q IS NOT NULL THEN EXECUTE format('REVOKE ALL ON SEQUENCE %s FROM PUBLIC', q); "
                          "EXECUTE format('GRANT USAGE, SELECT ON SEQUENCE %s TO %I', q, %2); END IF; END LOOP; END $hf$")
               .arg(lit(QuoteIdent(n.schema)), lit(n.people));

    const QStringList definers = {QStringLiteral("hf_profile()"), QStringLiteral("hf_level()"), QStringLiteral("hf_rows(integer)"),
                                  QStringLiteral("hf_is_admin()"),
                                  QStringLiteral("hf_add_person(text, text)"), QStringLiteral("hf_set_password(text, text)")};
    for (const QString& f : definers) {
        out << QStringLiteral("REVOKE ALL ON FUNCTION %1.%2 FROM PUBLIC").arg(s, f);
        out << QStringLiteral("GRANT EXECUTE ON FUNCTION %1.%2 TO %3").arg(s, f, people);
    }
    for (const QString& f : {QStringLiteral("hf_closed_month(varchar, timestamp, timestamp)"), QStringLiteral("hf_check_rights()"), QStringLiteral("hf_audit()"), QStringLiteral("hf_guard_status()"), QStringLiteral("hf_check_summary_closed()"), QStringLiteral("hf_summary_rules()"), QStringLiteral("hf_summary_rules_added()"),
                           QStringLiteral("hf_level_of(varchar)"), QStringLiteral("hf_person_policies(name, boolean)"),
                           QStringLiteral("hf_sync_persons()")})
        out << QStringLiteral("REVOKE ALL ON FUNCTION %1.%2 FROM PUBLIC").arg(s, f);

    // Checks of a whole statement see its rows through a transition table, which PostgreSQL
    // allows for one event per trigger.
    struct Event {
        const char* name;
        const char* command;
        const char* rows;
    };
    const Event events[] = {{"insert", "INSERT", "NEW TABLE AS hf_changed"},
                            {"update", "UPDATE", "OLD TABLE AS hf_before NEW TABLE AS hf_changed"},
                            {"delete", "DELETE", "OLD TABLE AS hf_changed"}};
    // `need` per event, in the order of `events`: none where any person may (their own
    // policies say all there is).
    auto statementTriggers = [&](const QString& table, const char* name, const QString& call, std::array<int, 3> need = {4, 4, 4}) {
        for (std::size_t i = 0; i < std::size(events); ++i) {
            const Event& e = events[i];
            if (need[i] == 0)
                out << QStringLiteral("DROP TRIGGER IF EXISTS %1_%2 ON %3.%4").arg(QLatin1String(name), QLatin1String(e.name), s, table);
            else
                out << QStringLiteral("CREATE OR REPLACE TRIGGER %1_%2 AFTER %3 ON %4.%5 REFERENCING %6 FOR EACH STATEMENT "
                                      "EXECUTE FUNCTION %4.%7")
                           .arg(QLatin1String(name), QLatin1String(e.name), QLatin1String(e.command), s, table,
                                QLatin1String(e.rows), call);
        }
    };
    auto rightsTrigger = [&](const QString& table, const Levels& own) {
        // The row triggers of earlier set-ups asked the level for every row.
        out << QStringLiteral("DROP TRIGGER IF EXISTS hf_rights ON %1.%2").arg(s, table);
        statementTriggers(table, "hf_rights",
                          QStringLiteral("hf_check_rights('%1', '%2', '%3')").arg(own.insert).arg(own.update).arg(own.remove),
                          {own.insert, own.update, own.remove});
    };
    for (const PerUserTable& t : kPerUserTables)
        rightsTrigger(QString::fromLatin1(t.name), t.own);
    for (const char* table : kSharedTables)
        rightsTrigger(QString::fromLatin1(table), {0, 4, 4, 4});
    for (const char* table : kAuditedTables)
        out << QStringLiteral("CREATE OR REPLACE TRIGGER hf_audit AFTER INSERT OR UPDATE OR DELETE ON %1.%2 "
                              "FOR EACH ROW EXECUTE FUNCTION %1.hf_audit()")
                   .arg(s, QString::fromLatin1(table));
    out << QStringLiteral("CREATE OR REPLACE TRIGGER hf_closed BEFORE INSERT OR UPDATE OR DELETE ON %1.status "
                          "FOR EACH ROW EXECUTE FUNCTION %1.hf_guard_status()")
               .arg(s);
    out << QStringLiteral("DROP TRIGGER IF EXISTS hf_closed ON %1.zusammenfassung").arg(s);
    statementTriggers(QStringLiteral("zusammenfassung"), "hf_closed", QStringLiteral("hf_check_summary_closed()"));
    out << QStringLiteral("CREATE OR REPLACE TRIGGER hf_rules BEFORE UPDATE ON %1.zusammenfassung "
                          "FOR EACH ROW EXECUTE FUNCTION %1.hf_summary_rules()")
               .arg(s);
    out << QStringLiteral("CREATE OR REPLACE TRIGGER hf_rules_insert AFTER INSERT ON %1.zusammenfassung "
                          "REFERENCING NEW TABLE AS hf_changed FOR EACH STATEMENT EXECUTE FUNCTION %1.hf_summary_rules_added()")
               .arg(s);
    // Rights and the default level decide who is an administrator.
    out << QStringLiteral("CREATE OR REPLACE TRIGGER hf_persons AFTER INSERT OR UPDATE OR DELETE ON %1.anwenderrechte "
                          "FOR EACH STATEMENT EXECUTE FUNCTION %1.hf_sync_persons()")
               .arg(s);
    out << QStringLiteral("CREATE OR REPLACE TRIGGER hf_persons_insert AFTER INSERT ON %1.parameter FOR EACH ROW "
                          "WHEN (NEW.parameter = 'NewProfiles') EXECUTE FUNCTION %1.hf_sync_persons()")
               .arg(s);
    out << QStringLiteral("CREATE OR REPLACE TRIGGER hf_persons_update AFTER UPDATE ON %1.parameter FOR EACH ROW "
                          "WHEN (NEW.parameter = 'NewProfiles' OR OLD.parameter = 'NewProfiles') EXECUTE FUNCTION %1.hf_sync_persons()")
               .arg(s);
    out << QStringLiteral("CREATE OR REPLACE TRIGGER hf_persons_delete AFTER DELETE ON %1.parameter FOR EACH ROW "
                          "WHEN (OLD.parameter = 'NewProfiles') EXECUTE FUNCTION %1.hf_sync_persons()")
               .arg(s);
    // Every person's own policies as this version makes them (an older set-up had none).
    out << QStringLiteral("SELECT %1.hf_person_policies(rolle, true) FROM %1.serverrollen").arg(s);
    out << QStringLiteral("DROP FUNCTION IF EXISTS %1.hf_guard_rights()").arg(s);
    out << QStringLiteral("DROP FUNCTION IF EXISTS %1.hf_guard_summary()").arg(s);
    return out;
}

Mode ModeOf(clsDatabase& db) {
    if (!db.isConnected())
        return Mode::Unknown;
    if (db.dialect() == Dialect::File)
        return Mode::File;
    if (db.dialect() != Dialect::PostgreSQL)
        return Mode::SharedRole;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral(
        "SELECT c.relrowsecurity AS rls, c.relforcerowsecurity AS forced, "
        "(SELECT count(*) FROM pg_class m WHERE m.relnamespace = c.relnamespace AND m.relname = 'serverrollen') AS mapping "
        "FROM pg_class c WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
        "AND c.relname = 'status'"));
    if (!rs || rs->isEOF())
        return Mode::Unknown;
    const bool on = rs->Fields(QStringLiteral("rls")).toBool() && rs->Fields(QStringLiteral("forced")).toBool()
                    && rs->Fields(QStringLiteral("mapping")).toInt() > 0;
    return on ? Mode::PerPerson : Mode::SharedRole;
}

Outcome RunSetup(clsDatabase& db, Names* used) {
    Outcome out;
    if (!db.isConnected() || db.dialect() != Dialect::PostgreSQL) {
        out.error = QStringLiteral("per-person mode needs a PostgreSQL database");
        return out;
    }
    ResultSetPtr rs = db.QuerySQL(QStringLiteral(
        "SELECT current_database() AS db, current_schema() AS s, "
        "(SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND tablename = 'status') AS horaflux"));
    if (!rs || rs->isEOF()) {
        out.error = store::Failure(db, QStringLiteral("the set-up failed")).cause();
        return out;
    }
    if (rs->Fields(QStringLiteral("horaflux")).toInt() == 0) {
        out.error = QStringLiteral("no Horaflux tables in this database (create them with: hfctl init)");
        return out;
    }
    const Names names = NamesFor(clsDatabase::deQuote(rs->Fields(QStringLiteral("db"))),
                                 clsDatabase::deQuote(rs->Fields(QStringLiteral("s"))));
    if (used)
        *used = names;
    Transaction tx(db);
    bool ok = tx.active();
    for (const QString& sql : SetupStatements(names)) {
        if (!ok)
            break;
        ok = db.ExecSQL(sql);
    }
    if (ok && tx.commit()) {
        db.SetClosedMonthsSeen();   // the set-up made the closed-month table
        out.ok = true;
        return out;
    }
    out.error = store::Failure(db, QStringLiteral("the set-up failed")).cause();
    if (out.error.isEmpty())
        out.error = QStringLiteral("the set-up failed");
    return out;
}

bool SessionOf(clsDatabase& db, Session& out) {
    if (ModeOf(db) != Mode::PerPerson)
        return false;
    return SessionInPerPersonMode(db, out);
}

bool SessionInPerPersonMode(clsDatabase& db, Session& out) {
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT session_user AS r, hf_profile() AS p, hf_level() AS l, hf_is_admin() AS a"));
    if (!rs || rs->isEOF())
        return false;
    out.role = clsDatabase::deQuote(rs->Fields(0));
    out.profile = clsDatabase::deQuote(rs->Fields(1));
    out.level = rs->Fields(2).toInt();
    out.administrator = rs->Fields(3).toBool();
    return true;
}

// The mode's test as in ModeOf. Per-person mode gives its people both tables; a role
// that may not read them fails here and its caller asks the long way.
QString AccessSql(const QString& account) {
    return QStringLiteral(
               "SELECT c.relrowsecurity AS rls, c.relforcerowsecurity AS forced, "
               "(SELECT count(*) FROM pg_class m WHERE m.relnamespace = c.relnamespace AND m.relname = 'serverrollen') AS mapping, "
               "(SELECT Rechte FROM AnwenderRechte WHERE Anwender='%1' LIMIT 1) AS rechte, "
               "(SELECT Value FROM Parameter WHERE Parameter='NewProfiles' LIMIT 1) AS neu "
               "FROM pg_class c WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
               "AND c.relname = 'status'")
        .arg(clsDatabase::quote(account));
}

Access AccessOf(clsDatabase& db, const QString& account) {
    Access out;
    if (!db.isConnected() || db.dialect() != Dialect::PostgreSQL) {
        out.mode = ModeOf(db);
        return out;
    }
    ResultSetPtr rs = db.QuerySQL(AccessSql(account));
    if (!rs || rs->isEOF())
        return out;
    const bool on = rs->Fields(QStringLiteral("rls")).toBool() && rs->Fields(QStringLiteral("forced")).toBool()
                    && rs->Fields(QStringLiteral("mapping")).toInt() > 0;
    out.mode = on ? Mode::PerPerson : Mode::SharedRole;
    if (!on) {
        const QVariant level = rs->Fields(QStringLiteral("rechte"));
        out.level = level.isValid() && !level.isNull() ? level.toInt()
                                                       : NewProfilesLevelOf(clsDatabase::deQuote(rs->Fields(QStringLiteral("neu"))));
    }
    return out;
}

Outcome AddPerson(clsDatabase& db, const QString& role, const QString& profile) {
    Outcome out;
    out.ok = db.QuerySQL(QStringLiteral("SELECT hf_add_person('%1', '%2') AS done")
                             .arg(clsDatabase::quote(role), clsDatabase::quote(profile)))
             != nullptr;
    if (!out.ok)
        out.error = db.LastErrorText();
    return out;
}

int AddMissingPersons(clsDatabase& db, const QList<AccountRow>& rows) {
    Session session;
    if (!SessionOf(db, session) || !session.administrator)
        return kNotPerPerson;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT anwender FROM serverrollen"));
    if (!rs)
        return kPersonsFailed;
    QStringList mapped;
    for (; !rs->isEOF(); rs->MoveNext())
        mapped << clsDatabase::deQuote(rs->Fields(0));
    Transaction tx(db);
    int made = 0;
    for (const AccountRow& r : rows) {
        if (!r.hasProfile || r.refused() || mapped.contains(r.profile))
            continue;
        if (!AddPerson(db, RoleNameFor(r.account), r.profile).ok)
            return kPersonsFailed;
        mapped << r.profile;
        ++made;
    }
    return tx.commit() ? made : kPersonsFailed;
}

QString RoleOfProfile(clsDatabase& db, const QString& profile) {
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT rolle FROM serverrollen WHERE anwender = '%1' ORDER BY rolle")
                                      .arg(clsDatabase::quote(profile)));
    return rs && !rs->isEOF() ? clsDatabase::deQuote(rs->Fields(0)) : QString();
}

QString ScramVerifier(const QString& password, const QByteArray& givenSalt, int iterations) {
    QByteArray salt = givenSalt;
    if (salt.isEmpty()) {
        salt.resize(16);
        QRandomGenerator::system()->generate(salt.begin(), salt.end());
    }
    // PBKDF2-HMAC-SHA-256 with one block (RFC 7677: SaltedPassword is 32 bytes).
    const QByteArray key = password.normalized(QString::NormalizationForm_KC).toUtf8();
    auto hmac = [](const QByteArray& k, const QByteArray& m) {
        return QMessageAuthenticationCode::hash(m, k, QCryptographicHash::Sha256);
    };
    QByteArray u = hmac(key, salt + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray salted = u;
    for (int i = 1; i < iterations; ++i) {
        u = hmac(key, u);
        for (int b = 0; b < salted.size(); ++b)
            salted[b] = char(salted[b] ^ u[b]);
    }
    const QByteArray clientKey = hmac(salted, "Client Key");
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

Outcome SetPassword(clsDatabase& db, const QString& role, const QString& password) {
    Outcome out;
    out.ok = db.QuerySQL(QStringLiteral("SELECT hf_set_password('%1', '%2') AS done")
                             .arg(clsDatabase::quote(role), clsDatabase::quote(ScramVerifier(password))))
             != nullptr;
    if (!out.ok)
        out.error = db.LastErrorText();
    return out;
}

QString WithConnectPart(QString connect, const char* key, const QString& value) {
    const QRegularExpression re(QStringLiteral("(^|;)\\s*%1\\s*=[^;]*").arg(QLatin1String(key)), QRegularExpression::CaseInsensitiveOption);
    if (connect.contains(re))
        connect.replace(re, QStringLiteral("\\1%1=%2").arg(QLatin1String(key), value));
    else
        connect += QStringLiteral(";%1=%2").arg(QLatin1String(key), value);
    return connect;
}

} // namespace hf::server
