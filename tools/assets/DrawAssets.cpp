// Draws Turfwise's icon and pictures with QPainter, so that every picture the program
// ships is its own.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>

namespace {

const QColor kLawnDark(20, 110, 30);
const QColor kLawnLight(70, 170, 60);

QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Mowing stripes seen in perspective between the horizon and the bottom edge.
void Lawn(QPainter &p, const QRectF &area, int stripes)
{
    const QPointF vanish(area.center().x(), area.top() - area.height() * 1.5);
    for (int i = 0; i < stripes; ++i) {
        const double x0 = area.left() - area.width() + 3.0 * area.width() * i / stripes;
        const double x1 = area.left() - area.width() + 3.0 * area.width() * (i + 1) / stripes;
        QPainterPath stripe;
        auto atTop = [&](double x) {
            const double t = (area.top() - vanish.y()) / (area.bottom() - vanish.y());
            return QPointF(vanish.x() + (x - vanish.x()) * t, area.top());
        };
        stripe.moveTo(atTop(x0));
        stripe.lineTo(atTop(x1));
        stripe.lineTo(x1, area.bottom());
        stripe.lineTo(x0, area.bottom());
        stripe.closeSubpath();
        p.fillPath(stripe, i % 2 ? kLawnDark.lighter(115) : kLawnLight);
    }
}

void Tree(QPainter &p, const QPointF &base, double height)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 35));
    p.drawRect(QRectF(base.x() - height * 0.05, base.y() - height * 0.4, height * 0.1, height * 0.4));
    QRadialGradient crown(base.x() - height * 0.1, base.y() - height * 0.75, height * 0.45);
    crown.setColorAt(0, QColor(90, 180, 70));
    crown.setColorAt(1, QColor(25, 100, 35));
    p.setBrush(crown);
    p.drawEllipse(QPointF(base.x(), base.y() - height * 0.65), height * 0.32, height * 0.35);
}

void GrassTuft(QPainter &p, const QPointF &base, double size, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double leans[] = {-0.55, -0.25, 0.0, 0.3, 0.6};
    const double heights[] = {0.7, 0.95, 1.0, 0.85, 0.65};
    for (int i = 0; i < 5; ++i) {
        QPainterPath blade;
        const double x = base.x() + (i - 2) * size * 0.12;
        blade.moveTo(x - size * 0.06, base.y());
        blade.quadTo(x, base.y() - size * heights[i] * 0.6, x + leans[i] * size * 0.5, base.y() - size * heights[i]);
        blade.quadTo(x + size * 0.02, base.y() - size * heights[i] * 0.5, x + size * 0.06, base.y());
        blade.closeSubpath();
        p.drawPath(blade);
    }
}

QImage Icon()
{
    QImage image = Canvas(128, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(4, 4, 120, 120), 24, 24);
    QLinearGradient sky(0, 4, 0, 124);
    sky.setColorAt(0, QColor(120, 200, 255));
    sky.setColorAt(0.55, QColor(200, 235, 255));
    p.fillPath(frame, sky);
    p.setClipPath(frame);
    Lawn(p, QRectF(4, 64, 120, 60), 9);
    // The sun.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 40));
    p.drawEllipse(QPointF(96, 30), 14, 14);
    GrassTuft(p, QPointF(40, 98), 60, QColor(10, 80, 20));
    p.setClipping(false);
    p.setPen(QPen(QColor(10, 70, 20), 5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    // A bold T for Turfwise.
    QFont font(QStringLiteral("DejaVu Sans"), 44, QFont::Black);
    p.setFont(font);
    p.setPen(QPen(QColor(255, 240, 60)));
    QPainterPath letter;
    letter.addText(QPointF(62, 110), font, QStringLiteral("T"));
    p.setPen(QPen(QColor(60, 40, 0), 3));
    p.setBrush(QColor(255, 235, 50));
    p.drawPath(letter);
    return image;
}

QImage Splash()
{
    QImage image = Canvas(340, 400);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 220);
    sky.setColorAt(0, QColor(70, 150, 235));
    sky.setColorAt(1, QColor(210, 238, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QPointF(270, 60), 34, 34);
    // Clouds.
    p.setBrush(QColor(255, 255, 255, 220));
    for (const QPointF &c : {QPointF(80, 70), QPointF(110, 60), QPointF(140, 72)})
        p.drawEllipse(c, 30, 18);
    // Hills behind the lawn.
    QPainterPath hills;
    hills.moveTo(0, 230);
    hills.cubicTo(80, 170, 160, 250, 220, 200);
    hills.cubicTo(270, 165, 320, 200, 340, 190);
    hills.lineTo(340, 240);
    hills.lineTo(0, 240);
    hills.closeSubpath();
    p.fillPath(hills, QColor(60, 140, 70));
    Lawn(p, QRectF(0, 230, 340, 170), 13);
    Tree(p, QPointF(60, 250), 150);
    Tree(p, QPointF(300, 240), 110);
    // A white picket fence along the horizon.
    p.setBrush(QColor(250, 250, 245));
    p.setPen(QPen(QColor(170, 170, 160), 1));
    p.drawRect(QRectF(100, 214, 160, 4));
    for (int x = 104; x < 260; x += 12) {
        QPainterPath picket;
        picket.moveTo(x, 232);
        picket.lineTo(x, 204);
        picket.lineTo(x + 3, 199);
        picket.lineTo(x + 6, 204);
        picket.lineTo(x + 6, 232);
        picket.closeSubpath();
        p.drawPath(picket);
    }
    for (int i = 0; i < 6; ++i)
        GrassTuft(p, QPointF(30 + i * 55, 392), 40 + (i % 3) * 8, QColor(15, 90, 25));
    return image;
}

QImage Background()
{
    QImage image = Canvas(440, 300);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A sign on the lawn, held by two posts.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(QRectF(34, 34, 380, 170), 18, 18);
    QLinearGradient board(0, 24, 0, 194);
    board.setColorAt(0, QColor(255, 252, 235));
    board.setColorAt(1, QColor(236, 226, 190));
    p.setBrush(board);
    p.setPen(QPen(QColor(90, 60, 20), 4));
    p.drawRoundedRect(QRectF(24, 24, 380, 170), 18, 18);
    p.setBrush(QColor(120, 80, 40));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(80, 196, 16, 80));
    p.drawRect(QRectF(332, 196, 16, 80));
    QFont title(QStringLiteral("DejaVu Serif"), 40, QFont::Bold);
    QPainterPath name;
    name.addText(QPointF(0, 0), title, QStringLiteral("Turfwise"));
    const QRectF bounds = name.boundingRect();
    name.translate(214 - bounds.center().x(), 100 - bounds.center().y());
    p.setPen(QPen(QColor(10, 60, 15), 2));
    p.setBrush(QColor(30, 130, 40));
    p.drawPath(name);
    QFont line(QStringLiteral("DejaVu Sans"), 13);
    p.setFont(line);
    p.setPen(QColor(80, 60, 30));
    p.drawText(QRectF(24, 128, 380, 30), Qt::AlignCenter, QStringLiteral("Lawn service management and billing"));
    for (int i = 0; i < 9; ++i)
        GrassTuft(p, QPointF(20 + i * 48, 292), 46 + (i % 3) * 10, i % 2 ? QColor(10, 90, 20) : QColor(40, 120, 35));
    return image;
}

QImage Profile()
{
    QImage image = Canvas(180, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(150, 210, 255));
    sky.setColorAt(1, QColor(230, 245, 255));
    p.fillRect(image.rect(), sky);
    Lawn(p, QRectF(0, 100, 180, 50), 9);
    // A small office with a door and a window.
    p.setPen(QPen(QColor(90, 60, 40), 2));
    p.setBrush(QColor(240, 225, 190));
    p.drawRect(QRectF(40, 55, 100, 50));
    QPainterPath roof;
    roof.moveTo(30, 58);
    roof.lineTo(90, 20);
    roof.lineTo(150, 58);
    roof.closeSubpath();
    p.setBrush(QColor(170, 50, 40));
    p.drawPath(roof);
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(80, 72, 20, 33));
    p.setBrush(QColor(170, 220, 255));
    p.drawRect(QRectF(52, 68, 20, 16));
    p.drawRect(QRectF(108, 68, 20, 16));
    Tree(p, QPointF(160, 110), 70);
    GrassTuft(p, QPointF(20, 145), 30, QColor(15, 90, 25));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("images");
    QDir().mkpath(folder);
    const QDir dir(folder);
    bool ok = Icon().save(dir.filePath(QStringLiteral("turfwise.png")));
    ok = Splash().save(dir.filePath(QStringLiteral("splash.png"))) && ok;
    ok = Background().save(dir.filePath(QStringLiteral("background.png"))) && ok;
    ok = Profile().save(dir.filePath(QStringLiteral("profile.png"))) && ok;
    QTextStream(stdout) << (ok ? "pictures drawn into " : "could not write into ") << folder << '\n';
    return ok ? 0 : 1;
}
