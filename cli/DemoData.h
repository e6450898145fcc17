// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace hf {
class clsDatabase;
}

namespace hf::cli {

struct DemoOptions {
    int users = 3;
    int years = 2;
    int seed = 1;
};

// One planned profile with its rules and opening balances.
struct DemoUser {
    QString login;
    QString name;
    double hoursInWeek = 40;
    int daysInWeek = 5;
    int vacationDays = 30;
    double drivePercent = 50;
    int stateId = 0;
    double restVacation = 0;
    double restOvertime = 0;
};

struct DemoEntry {
    QString user;
    QDateTime start;
    QDateTime end;
    QString project;
    QString remark;
    QString pause;   // HH:mm:ss
    QString kind;    // "", "F", "K", "U", "Ü"
};

struct DemoPlan {
    QList<DemoUser> users;
    QList<DemoEntry> entries;
    QDate from;
    QDate to;
};

// The synthetic data: the same plan for the same options, end day and state ids.
// Weekends and the given holidays are left free.
DemoPlan PlanDemoData(const DemoOptions& o, const QDate& lastDay, const QList<int>& stateIds,
                      bool (*isHoliday)(int stateId, const QDate& day, void* ctx), void* ctx);

struct DemoReport {
    bool ok = false;
    QStringList users;
    int entries = 0;
    QDate from;
    QDate to;
};

// Plans the data for the years before `today` and writes it in one transaction.
DemoReport FillDemoData(clsDatabase& db, const DemoOptions& o, const QDate& today);

} // namespace hf::cli
