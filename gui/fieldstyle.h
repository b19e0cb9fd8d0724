#pragma once

class QComboBox;
class QLabel;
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
// An amount edit, right-aligned: digits, "." between thousands, "," and at most
// two decimals; the keypad's decimal key types ",".
void amount(QLineEdit *edit);
// No wider than what the field holds: a two-letter province doesn't span the window.
void fitWidth(QLineEdit *edit, int characters);
// A read-only total: right-aligned, in red.
void total(QLineEdit *edit);
// An editor's caption of the form it holds: bold, one size up.
void heading(QLabel *label);
// A value the program just proposed in a field being entered: selected, so what the
// user types replaces it, whether the field was reached with Tab or with a click (a
// click places the cursor after the focus arrives: the selection follows it).
void selectProposed(QWidget *field);
// A read-only data grid: whole rows selected, one line per row, the last column stretched.
void dataGrid(QTableView *grid);
// An editable list whose items are offered, not extended: what is typed stays a text
// of the field, never a new item; the wheel turns it only when it has the focus.
void offeredList(QComboBox *list);

} // namespace fieldstyle
