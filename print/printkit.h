#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPen;
class QRect;
class QVariant;

// What every printout draws with: the page in tenths of a millimetre, the type,
// frames and the text in them, amounts as the forms write them, and the run of
// pages of a list.
namespace printkit {

// Sets the painter to tenths of a millimetre from the paper's top left corner.
void useMillimetreTenths(QPainter &painter, QPagedPaintDevice &device);
// Font sizes in the same units: points to tenths of a millimetre.
constexpr int points(double pt) { return int(pt * 254.0 / 72.0 + 0.5); }

// A4, no margins, 300 dpi: the PDF every printout writes.
void setUpPdf(QPdfWriter &pdf);

// Arial, the printouts' type.
QFont font(double pt, bool bold = false);
// Courier New, for codes spread over boxes.
QFont fixedPitchFont(double pt);

// A size that shrinks until a text fits its box: from pt down by step, never below least.
struct Fit {
    double pt;
    double least;
    double step;
    bool bold;
    bool fixedPitch;

    // The filled-in values of the forms: half a point at a time down to 5.
    static Fit arial(double pt, bool bold = false) { return {pt, 5, 0.5, bold, false}; }
    static Fit courier(double pt, double least, double step) { return {pt, least, step, false, true}; }
};
QFont fittedFont(const QString &text, int width, const Fit &fit);

// The pen's lines round r, its inside left as it is.
void drawFrame(QPainter &painter, const QRect &r, const QPen &pen);
// A table row's rules: a vertical at each x, the bottom from the first x to the last.
void drawRowRules(QPainter &painter, const QList<int> &xs, int y, int height);

// Text in a box as flags align it, in font and ink.
void drawText(QPainter &painter, const QRect &r, int flags, const QString &text, const QFont &font,
              const QColor &ink = Qt::black);
// The painter's font; a text wider than the box ends in an ellipsis.
void drawClipped(QPainter &painter, const QRect &r, int flags, const QString &text);
// One black line in the largest size of fit that fits the box's width, vertically
// centred unless flags say otherwise; an empty text draws nothing.
void drawFitted(QPainter &painter, const QRect &r, int flags, const QString &text, const Fit &fit);

// A stored amount as the forms print it: two decimals, decimal comma, thousands points.
// NULL prints nothing, nor does a text that is no amount; a text reads the Italian way
// first ("1.234,5"), then with a decimal point ("1234.5").
QString amountText(const QVariant &value);

// "Pag. N" at the right of a list's foot.
void drawPageNumber(QPainter &painter, const QRect &r, int page);

// The pages of a list: each opens with its heading and closes with its foot; a piece
// that would cross the bottom goes to the next page.
class Pages
{
public:
    // heading(page) draws a page's heading and gives the top of its body; foot(page) closes a page.
    Pages(QPainter &painter, QPagedPaintDevice &device, int bottom, std::function<int(int)> heading,
          std::function<void(int)> foot);

    int page() const { return m_page; }
    // The first page: its units and its heading. Gives the top of the body.
    int begin();
    // When height from y crosses the bottom, the next page, y under its heading.
    void makeRoom(int &y, int height);
    // The same for a closing piece: its page, if it needs one, has no heading and y goes to top.
    void makeRoomBare(int &y, int height, int top);
    // The foot of the last page.
    void end();

private:
    void next();

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    int m_bottom;
    std::function<int(int)> m_heading;
    std::function<void(int)> m_foot;
    int m_page = 1;
};

} // namespace printkit
