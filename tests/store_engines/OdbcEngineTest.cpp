int odbc_placeholder;
