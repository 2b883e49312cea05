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
#include <utility>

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

// Drawn on a 128-unit grid and scaled, so every size of the desktop's icon theme is the
// same picture.
QImage Icon(int size = 128)
{
    QImage image = Canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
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

// The employee window: a worker in a green cap and work clothes standing on the lawn.
QImage Employee()
{
    QImage image = Canvas(150, 220);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0, QColor(150, 210, 255));
    sky.setColorAt(1, QColor(230, 245, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QPointF(128, 24), 14, 14);
    Lawn(p, QRectF(0, 150, 150, 70), 9);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawEllipse(QPointF(78, 206), 40, 7);

    const QColor outline(40, 40, 30);
    const QColor skin(240, 200, 160);
    const QColor shirt(40, 140, 50);
    const QColor trousers(120, 95, 60);
    p.setPen(QPen(outline, 1.5));
    // Boots and legs.
    p.setBrush(QColor(80, 50, 25));
    p.drawRoundedRect(QRectF(49, 194, 26, 11), 4, 4);
    p.drawRoundedRect(QRectF(76, 194, 26, 11), 4, 4);
    p.setBrush(trousers);
    p.drawRect(QRectF(54, 146, 20, 50));
    p.drawRect(QRectF(77, 146, 20, 50));
    // Arms behind the shirt, hands at the sides.
    p.setBrush(shirt.darker(115));
    QPainterPath leftArm;
    leftArm.moveTo(48, 100);
    leftArm.lineTo(34, 146);
    leftArm.lineTo(46, 149);
    leftArm.lineTo(56, 112);
    leftArm.closeSubpath();
    p.drawPath(leftArm);
    QPainterPath rightArm;
    rightArm.moveTo(102, 100);
    rightArm.lineTo(116, 146);
    rightArm.lineTo(104, 149);
    rightArm.lineTo(94, 112);
    rightArm.closeSubpath();
    p.drawPath(rightArm);
    p.setBrush(skin);
    p.drawEllipse(QPointF(40, 152), 7, 7);
    p.drawEllipse(QPointF(110, 152), 7, 7);
    // Neck, then the shirt over it.
    p.drawRect(QRectF(68, 84, 14, 14));
    QPainterPath body;
    body.moveTo(50, 96);
    body.quadTo(75, 90, 100, 96);
    body.lineTo(97, 150);
    body.lineTo(53, 150);
    body.closeSubpath();
    p.setBrush(shirt);
    p.drawPath(body);
    // Collar, belt and the company badge.
    p.setBrush(QColor(25, 100, 35));
    QPainterPath collar;
    collar.moveTo(64, 94);
    collar.lineTo(75, 108);
    collar.lineTo(86, 94);
    collar.lineTo(80, 93);
    collar.lineTo(75, 100);
    collar.lineTo(70, 93);
    collar.closeSubpath();
    p.drawPath(collar);
    p.setBrush(QColor(60, 40, 20));
    p.drawRect(QRectF(53, 142, 44, 7));
    p.setBrush(QColor(230, 200, 60));
    p.drawRect(QRectF(71, 142, 8, 7));
    p.drawEllipse(QPointF(88, 112), 4.5, 4.5);
    // Head, hair showing under the cap, and a friendly face.
    p.setBrush(skin);
    p.drawEllipse(QPointF(75, 68), 18, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 35));
    p.drawRect(QRectF(57.5, 58, 5, 12));
    p.drawRect(QRectF(87.5, 58, 5, 12));
    p.setBrush(outline);
    p.drawEllipse(QPointF(68, 68), 2, 2.4);
    p.drawEllipse(QPointF(82, 68), 2, 2.4);
    p.setPen(QPen(outline, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(67, 70, 16, 10), 200 * 16, 140 * 16);
    // The cap: a crown over the head and a brim reaching forward.
    p.setPen(QPen(QColor(10, 60, 15), 1.5));
    QPainterPath crown;
    crown.moveTo(55, 60);
    crown.arcTo(QRectF(55, 40, 40, 40), 180, -180);
    crown.closeSubpath();
    QLinearGradient capShade(0, 40, 0, 60);
    capShade.setColorAt(0, kLawnLight);
    capShade.setColorAt(1, kLawnDark);
    p.setBrush(capShade);
    p.drawPath(crown);
    QPainterPath brim;
    brim.moveTo(54, 60);
    brim.lineTo(96, 60);
    brim.quadTo(114, 61, 116, 65);
    brim.quadTo(100, 67, 54, 63);
    brim.closeSubpath();
    p.setBrush(QColor(15, 85, 25));
    p.drawPath(brim);
    p.setBrush(QColor(255, 230, 60));
    p.drawEllipse(QPointF(83, 51), 4, 4);
    p.setBrush(kLawnDark);
    p.drawEllipse(QPointF(75, 40), 2.5, 2);
    GrassTuft(p, QPointF(16, 216), 28, QColor(15, 90, 25));
    GrassTuft(p, QPointF(136, 214), 24, QColor(15, 90, 25));
    return image;
}

// The customer window: a house behind a freshly mown front lawn.
QImage Customer()
{
    QImage image = Canvas(150, 220);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(120, 195, 250));
    sky.setColorAt(1, QColor(225, 243, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QPointF(26, 24), 13, 13);
    p.setBrush(QColor(255, 255, 255, 220));
    for (const QPointF &c : {QPointF(98, 22), QPointF(114, 16), QPointF(128, 24)})
        p.drawEllipse(c, 16, 9);
    Lawn(p, QRectF(0, 118, 150, 102), 9);

    // Walls, roof, chimney.
    p.setPen(QPen(QColor(90, 60, 40), 2));
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(98, 44, 12, 24));
    p.setBrush(QColor(245, 235, 205));
    p.drawRect(QRectF(24, 76, 102, 52));
    QPainterPath roof;
    roof.moveTo(12, 80);
    roof.lineTo(75, 38);
    roof.lineTo(138, 80);
    roof.closeSubpath();
    p.setBrush(QColor(25, 100, 35));
    p.drawPath(roof);
    // A round window in the gable.
    p.setBrush(QColor(170, 220, 255));
    p.drawEllipse(QPointF(75, 63), 7, 7);
    // Door with a knob and two windows with crossbars.
    p.setBrush(QColor(170, 50, 40));
    p.drawRect(QRectF(65, 98, 20, 30));
    p.setBrush(QColor(230, 200, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(81, 114), 1.8, 1.8);
    p.setPen(QPen(QColor(90, 60, 40), 2));
    p.setBrush(QColor(170, 220, 255));
    for (const double x : {34.0, 96.0}) {
        const QRectF pane(x, 88, 20, 18);
        p.drawRect(pane);
        p.drawLine(QPointF(pane.center().x(), pane.top()), QPointF(pane.center().x(), pane.bottom()));
        p.drawLine(QPointF(pane.left(), pane.center().y()), QPointF(pane.right(), pane.center().y()));
    }
    // Shrubs along the front wall.
    p.setPen(Qt::NoPen);
    for (const double x : {32.0, 46.0, 104.0, 118.0}) {
        QRadialGradient shrub(x - 3, 122, 10);
        shrub.setColorAt(0, QColor(90, 180, 70));
        shrub.setColorAt(1, QColor(25, 100, 35));
        p.setBrush(shrub);
        p.drawEllipse(QPointF(x, 126), 9, 7);
    }
    // A stone path from the door down through the lawn.
    QPainterPath path;
    path.moveTo(66, 128);
    path.lineTo(84, 128);
    path.lineTo(102, 220);
    path.lineTo(48, 220);
    path.closeSubpath();
    p.fillPath(path, QColor(215, 205, 180));
    p.setPen(QPen(QColor(170, 160, 135), 1.2));
    for (const double y : {146.0, 166.0, 190.0}) {
        const double t = (y - 128) / 92.0;
        p.drawLine(QPointF(66 - 18 * t, y), QPointF(84 + 18 * t, y));
    }
    Tree(p, QPointF(138, 132), 54);
    GrassTuft(p, QPointF(18, 214), 30, QColor(15, 90, 25));
    GrassTuft(p, QPointF(132, 216), 26, QColor(15, 90, 25));
    return image;
}

// The equipment window: a walk-behind mower on a half-mown lawn.
QImage Equipment()
{
    QImage image = Canvas(150, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 80);
    sky.setColorAt(0, QColor(150, 210, 255));
    sky.setColorAt(1, QColor(230, 245, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QPointF(124, 22), 12, 12);
    Lawn(p, QRectF(0, 78, 150, 72), 9);
    // Uncut grass ahead of the mower.
    for (int i = 0; i < 5; ++i)
        GrassTuft(p, QPointF(122 + (i % 2) * 12, 112 + i * 7), 14 + (i % 3) * 3, QColor(15, 90, 25));
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(QPointF(74, 134), 50, 6);

    const QPen outline(QColor(30, 35, 30), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The handle, from the back of the deck up to the grip.
    p.setPen(QPen(QColor(70, 75, 80), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(42, 100), QPointF(14, 46));
    p.setPen(QPen(QColor(30, 30, 30), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 50), QPointF(10, 38));
    p.setPen(QPen(QColor(70, 75, 80), 2));
    p.drawLine(QPointF(22, 56), QPointF(30, 62));
    // Engine on top of the deck.
    p.setPen(outline);
    p.setBrush(QColor(170, 175, 180));
    p.drawRoundedRect(QRectF(58, 78, 34, 22), 4, 4);
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(66, 72, 12, 7));
    p.setBrush(QColor(230, 200, 60));
    p.drawEllipse(QPointF(86, 76), 4, 3);
    p.setPen(QPen(QColor(120, 125, 130), 1.2));
    for (int y = 83; y < 98; y += 4)
        p.drawLine(QPointF(62, y), QPointF(88, y));
    // The deck.
    p.setPen(outline);
    QPainterPath deck;
    deck.moveTo(34, 118);
    deck.lineTo(36, 102);
    deck.quadTo(40, 96, 52, 96);
    deck.lineTo(104, 96);
    deck.quadTo(120, 98, 122, 112);
    deck.lineTo(122, 118);
    deck.closeSubpath();
    QLinearGradient deckShade(0, 96, 0, 118);
    deckShade.setColorAt(0, kLawnLight);
    deckShade.setColorAt(1, kLawnDark);
    p.setBrush(deckShade);
    p.drawPath(deck);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 60));
    p.drawRect(QRectF(40, 106, 80, 4));
    // Wheels: big at the back, small at the front.
    p.setPen(outline);
    for (const auto &[centre, radius] : {std::pair{QPointF(46, 122), 13.0}, std::pair{QPointF(108, 125), 10.0}}) {
        p.setBrush(QColor(35, 35, 35));
        p.drawEllipse(centre, radius, radius);
        p.setBrush(QColor(200, 205, 210));
        p.drawEllipse(centre, radius * 0.45, radius * 0.45);
    }
    // Clippings thrown out behind.
    p.setPen(QPen(QColor(40, 140, 40), 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF clippings[][2] = {{{24, 112}, {20, 109}}, {{18, 120}, {13, 119}}, {{26, 104}, {23, 99}},
                                    {{12, 108}, {9, 104}}};
    for (const auto &clip : clippings)
        p.drawLine(clip[0], clip[1]);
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
    ok = Employee().save(dir.filePath(QStringLiteral("employee.png"))) && ok;
    ok = Customer().save(dir.filePath(QStringLiteral("customer.png"))) && ok;
    ok = Equipment().save(dir.filePath(QStringLiteral("equipment.png"))) && ok;
    QTextStream(stdout) << (ok ? "pictures drawn into " : "could not write into ") << folder << '\n';
    // The icon theme's sizes, for the package (hicolor/<size>x<size>/apps/turfwise.png).
    if (argc > 2) {
        const QDir icons(QString::fromLocal8Bit(argv[2]));
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString sized = QStringLiteral("%1x%1").arg(size);
            ok = icons.mkpath(sized) && Icon(size).save(icons.filePath(sized + QStringLiteral("/turfwise.png"))) && ok;
        }
        QTextStream(stdout) << (ok ? "icons drawn into " : "could not write into ") << icons.path() << '\n';
    }
    return ok ? 0 : 1;
}
