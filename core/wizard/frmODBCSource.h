#pragma once
#include "services/Localize.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace hf {

// Choosing a database server: a data source that unixODBC knows, or a full connect
// string. The connection is tried before the dialog closes.
class frmODBCSource : public QDialog {
    Q_OBJECT
public:
    explicit frmODBCSource(QWidget* parent = nullptr);
    // "ODBC;" and the driver's connect string; empty after "Abbrechen".
    QString ConnectString() const { return m_result; }
    // The location the current choice names, without trying it.
    QString Location() const;

private:
    void confirm();
    clsLocalize m_loc;
    QListWidget* m_lstSources;
    QLineEdit* m_txtConnect;
    QString m_result;
};

// Shows the dialog; the chosen location, or empty when none was chosen.
QString ChooseODBCSource(QWidget* parent);

} // namespace hf
