// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/modSPrintF.h"

#include <gtest/gtest.h>

using hf::FormatText;
using hf::FormatTextError;

namespace {
// Holds one template, its arguments in order and the exact expected text. A QVariantList lets
// ints, long longs, doubles and strings share one table.
struct Case {
    const char* templ;
    QVariantList args;
    QString expected;
};
} // namespace

TEST(FormatText, Conversions) {
    // Expected values as printf would write them, with the German decimal comma of the
    // locale the tests pin, and "#" where a value does not fit its given width.
    const Case cases[] = {
        {"Profil %s löschen?", {"anna"}, "Profil anna löschen?"},
        {"[%5s]", {"ab"}, "[   ab]"},
        {"[%-5s]", {"ab"}, "[ab   ]"},
        {"[%S]", {"MixedCase"}, "[MixedCase]"},           // text keeps its case
        {"[%3s]", {"abcd"}, "[###]"},                      // too long for its width
        {"[%d]", {42}, "[42]"},
        {"[%i|%u]", {-7, 7}, "[-7|7]"},
        {"[%ld]", {1234567890123LL}, "[1234567890123]"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%05d]", {-42}, "[-0042]"},
        {"[%.4d]", {42}, "[0042]"},
        {"[%2.4d]", {42}, "[0042]"},                       // precision widens the field
        {"[%+d|% d|%#d]", {1, 2, 3}, "[1|2|3]"},          // accepted, no effect
        {"[%2d]", {123}, "[##]"},
        {"[%d]", {2.5}, "[2]"},                            // half to even
        {"[%d]", {3.5}, "[4]"},
        {"[%f]", {1.5}, "[1,500000]"},
        {"[%.2f]", {1.005}, "[1,00]"},
        {"[%8.2f]", {-3.14159}, "[   -3,14]"},
        {"[%08.2f]", {-3.14159}, "[-0003,14]"},
        {"[%4.1f]", {123.45}, "[####]"},
        {"[%.2f]", {123456.789}, "[123456,79]"},           // no width: never "#"
        {"[%.2e|%.2E]", {1234.5, 1234.5}, "[1,23e+03|1,23E+03]"},
        {"[%g|%G]", {0.00001234, 0.00001234}, "[1,234e-05|1,234E-05]"},
        {"[%x|%X|%.4x]", {255, 255, 10}, "[ff|FF|000a]"},
        {"[%x]", {-1}, "[ffffffff]"},
        {"100%% von %d%%", {8}, "100% von 8%"},
        {"%%s", {}, "%s"},
        {"Zeile 1\\nZeile 2\\tTab\\\\Ende\\q", {}, "Zeile 1\nZeile 2\tTab\\Endeq"},
        {"Nutzer %s", {"FIRMA\\anna"}, "Nutzer FIRMA\\anna"},  // arguments are not unescaped
        {"%s\\r", {"x"}, "x\r"},
        {"", {}, ""},
    };
    // Each case has its own try, so a FormatTextError is reported with its number and description,
    // and the remaining cases still run.
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(FormatText(QString::fromUtf8(c.templ), c.args), c.expected) << c.templ;
        } catch (const FormatTextError& e) {
            ADD_FAILURE() << c.templ << ": error " << e.number << " " << e.description.toStdString();
        }
    }
    // The variadic overload takes the arguments directly instead of a list, and must give the same
    // text.
    EXPECT_EQ(FormatText(QStringLiteral("%s hat %d Stunden"), QStringLiteral("Anna"), 8), QStringLiteral("Anna hat 8 Stunden"));
}

TEST(FormatText, Errors) {
    // Error 450 names the argument count as expected and the placeholder count as received: two
    // arguments for one %s give "Expected 2 but received 1". Error 93 means a malformed
    // conversion, and 13 means a string where a number is wanted.
    const struct { const char* templ; QVariantList args; int number; QString description; } cases[] = {
        {"%s", {"a", "b"}, 450, "Mismatch of parameters for string %s.  Expected 2 but received 1."},
        {"%s %d", {}, 450, "Mismatch of parameters for string %s %d.  Expected 0 but received 2."},
        {"100%% %", {1}, 93, "Invalid % format in <100%% %>"},
        {"[%5]", {1}, 93, "Invalid % format in <[%5]>"},
        {"[%q]", {1}, 93, "Invalid % format in <[%q]>"},
        {"[%lx]", {1}, 93, "Unrecognized pattern %lx in [%lx]"},
        {"[%d]", {"keine Zahl"}, 13, "Type mismatch"},
    };
    for (const auto& c : cases) {
        try {
            FormatText(QString::fromLatin1(c.templ), c.args);
            // Reaching this line means nothing was thrown, which is itself a failure. The catch
            // checks both the number and the text exactly.
            ADD_FAILURE() << c.templ << ": no error";
        } catch (const FormatTextError& e) {
            EXPECT_EQ(e.number, c.number) << c.templ;
            EXPECT_EQ(e.description, c.description) << c.templ;
        }
    }
}
