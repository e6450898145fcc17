// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cli.h"
#include "CliContext.h"
#include "Commands.h"
#include "TerminalText.h"

#include "services/Localize.h"
#include "services/Trace.h"
#include "services/modConst.h"

#include <QTextStream>
#include <optional>

namespace hf::cli {
namespace {

// Global help text; it ends with "Commands:" because printHelp appends the command table right
// after it.
const char* kGlobalHelp =
    "Usage: hfctl [--db LOCATION] [--json] [--lang de|en] COMMAND [ARGS]\n"
    "\n"
    "Command-line front end to the Horaflux time database.\n"
    "\n"
    "Global options:\n"
    "  --db LOCATION   a database file, or an \"ODBC;...\" connect string without PWD\n"
    "                  (default: HORAFLUX_DB, else the database the programs use,\n"
    "                  else the default file)\n"
    "  --json          machine-readable output: one JSON document on stdout\n"
    "  --lang de|en    language of messages\n"
    "  --help          this text; COMMAND --help shows a command's options\n"
    "\n"
    "HORAFLUX_DB names the database when --db is not given.\n"
    "The database password is taken from HORAFLUX_PASSWORD or asked on the terminal; a\n"
    "server's password too comes from HORAFLUX_PASSWORD, from HORAFLUX_DB or from a DSN,\n"
    "never from the command line, which every user of the machine can read.\n"
    "HORAFLUX_NOW (YYYY-MM-DDTHH:MM:SS) sets \"now\".\n"
    "\n"
    "Commands:\n";

// Prints the global text, then one row per registered command. Each usage is padded to 52 columns
// so the summaries line up. leftJustified does not truncate by default, so a longer usage only
// pushes its summary to the right.
void printHelp(QTextStream& out) {
    out << kGlobalHelp;
    for (const Command& c : Commands())
        out << "  " << c.usage.leftJustified(52) << ' ' << c.summary << '\n';
    out << "\nExit status: 0 success, 1 failure, 2 usage error.\nSee man hfctl for more.\n";
}

// Longest command whose words start the argument list.
const Command* findCommand(const QStringList& words, int& used) {
    const Command* best = nullptr;
    used = 0;
    // Each command's words are split on spaces and compared with the start of the argument list. A
    // command no longer than the best match so far is skipped, so on equal length the first one
    // listed wins. Example: with "user" and "user add" defined, "user add bob" first matches
    // "user" (used 1), then "user add" (used 2), which leaves ["bob"] for the command.
    for (const Command& c : Commands()) {
        const QStringList cw = c.words.split(QLatin1Char(' '));
        if (cw.size() > words.size() || cw.size() <= used)
            continue;
        if (words.mid(0, cw.size()) == cw) {
            best = &c;
            used = int(cw.size());
        }
    }
    return best;
}

} // namespace

// Global options are read up to the first word that is not an option. That word and everything
// after it belong to the command. Every CliError thrown on the way becomes the returned exit
// status.
int Run(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    SetProgram(Program::Tool);

    QString location;
    bool json = false;
    QStringList rest;
    // Kept empty until the location is known, so the catch block can tell whether there is a
    // context whose queued messages must still be printed.
    std::optional<CliContext> ctx;
    const QStringList args = arguments.mid(1);
    int i = 0;
    try {
        for (; i < args.size(); ++i) {
            const QString& a = args[i];
            // The value is the next word; i is advanced here, and the loop's own ++i then moves
            // past the value.
            if (a == QLatin1String("--db")) {
                if (++i >= args.size())
                    UsageError(QStringLiteral("option --db needs a value"));
                location = args[i];
            } else if (a.startsWith(QLatin1String("--db="))) {
                location = a.mid(5);
            } else if (a == QLatin1String("--json")) {
                json = true;
            } else if (a == QLatin1String("--lang")) {
                if (++i >= args.size())
                    UsageError(QStringLiteral("option --lang needs a value"));
                if (args[i] != QLatin1String("de") && args[i] != QLatin1String("en"))
                    UsageError(QStringLiteral("--lang takes de or en"));
                UseLanguageForProcess(args[i] == QLatin1String("de") ? 7 : 9);
            } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                printHelp(out);
                return 0;
            } else if (a.startsWith(QLatin1String("--"))) {
                UsageError(QStringLiteral("unknown option %1").arg(a));
            } else {
                // Options after the command belong to it. In "hfctl --json list --db x", the "--db
                // x" goes to the command, not to the global parser.
                break;
            }
        }
        // i is the index where the loop stopped. When every word was a global option, i equals
        // args.size() and rest is empty.
        rest = args.mid(i);
        if (rest.isEmpty())
            UsageError(QStringLiteral("no command given"));

        int used = 0;
        const Command* cmd = findCommand(rest, used);
        if (!cmd)
            UsageError(QStringLiteral("unknown command '%1'").arg(rest.join(QLatin1Char(' '))));
        const QStringList cmdArgs = rest.mid(used);
        // Per-command help is answered before any database is opened, so it works with no database
        // present.
        if (cmdArgs.contains(QLatin1String("--help")) || cmdArgs.contains(QLatin1String("-h"))) {
            out << "Usage: hfctl " << cmd->usage << "\n\n" << cmd->summary << '\n';
            if (!cmd->help.isEmpty())
                out << '\n' << cmd->help << '\n';
            return 0;
        }

        // Every local user sees a process's command line; the environment and files are
        // the owner's own.
        if (HoldsSecret(location))
            UsageError(QStringLiteral("--db must not carry a password: every user can read it in the process list. "
                                      "Give the connect string in HORAFLUX_DB, use a DSN whose password is in its "
                                      "configuration, or leave PWD out and set HORAFLUX_PASSWORD"));
        // Resolution order: --db, then HORAFLUX_DB, then DefaultLocation(). The password check
        // above sees only the --db value, so HORAFLUX_DB may carry a password.
        if (location.isEmpty())
            location = qEnvironmentVariable("HORAFLUX_DB");
        if (location.isEmpty())
            location = DefaultLocation();
        ctx.emplace(location, json);
        // Must come before run: the command's first store() call authorizes against this access.
        ctx->setAccess(cmd->access);
        cmd->run(*ctx, cmdArgs);
        // The output goes to stdout before any queued interface messages go to stderr.
        ctx->flush();
        for (const QString& m : ctx->ui().takeMessages())
            err << "hfctl: " << MaskSecrets(m) << '\n';
        return ctx->exitCode();
    } catch (const CliError& e) {
        // ctx is empty when the error came from option parsing. Otherwise, messages queued before
        // the failure are printed ahead of the error line.
        if (ctx)
            for (const QString& m : ctx->ui().takeMessages())
                err << "hfctl: " << MaskSecrets(m) << '\n';
        err << "hfctl: " << TerminalText(MaskSecrets(e.message), true) << '\n';
        // Only usage errors (exit 2) get the hint.
        if (e.exitCode == 2)
            err << "Try 'hfctl --help' or 'hfctl COMMAND --help'.\n";
        return e.exitCode;
    }
}

} // namespace hf::cli
