#pragma once

class QLineEdit;
class QTableView;
class QWidget;

namespace fieldstyle {

// Typed letters become upper case as they are typed.
void upperCase(QLineEdit *edit);
// Light yellow: the colour of the data a save requires.
void required(QWidget *w);
// Only the digits 0 to 9 (and backspace) can be typed.
void digitsOnly(QLineEdit *edit);
// A numeric edit: numbers only, right-aligned.
void amount(QLineEdit *edit);
// A read-only total: right-aligned, in red.
void total(QLineEdit *edit);
// A read-only data grid: whole rows selected, one line per row, the last column stretched.
void dataGrid(QTableView *grid);

} // namespace fieldstyle
