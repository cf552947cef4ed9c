// The work of one schema update on the schema tile's worker thread, for a
// 1920 × 1080 plant schema: its SVG text drawn at that size, or the host's
// PNG image (Base64) decoded. Also what the UI thread pays for an update
// whose picture did not change: comparing the new text with the shown one.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench/bench_schema
#include "schema_render.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRepetitions = 5;
const QSize kSize(1920, 1080);

// A dense plant: pipes, vessels, pumps, labels and live values, like the
// demo houses' schemas but filling a full-HD picture.
QString plantSvg()
{
    QStringList out;
    out << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1920 1080\" width=\"1920\" "
                          "height=\"1080\"><rect width=\"1920\" height=\"1080\" fill=\"#15202B\"/>");
    for (int row = 0; row < 6; ++row) {
        const int y = 90 + row * 165;
        out << QStringLiteral("<polyline points=\"40,%1 1880,%1 1880,%2\" fill=\"none\" stroke=\"%3\" "
                              "stroke-width=\"8\" stroke-linecap=\"round\"/>")
                   .arg(y)
                   .arg(y + 60)
                   .arg(row % 2 ? QStringLiteral("#4FA3E0") : QStringLiteral("#E0674F"));
        for (int col = 0; col < 8; ++col) {
            const int x = 60 + col * 235;
            out << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"150\" height=\"110\" rx=\"12\" fill=\"#24313C\" "
                                  "stroke=\"#9AA4AE\" stroke-width=\"3\"/>")
                       .arg(x)
                       .arg(y - 40);
            out << QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"22\" fill=\"#1B2733\" stroke=\"#9AA4AE\" "
                                  "stroke-width=\"3\"/>")
                       .arg(x + 120)
                       .arg(y + 10);
            out << QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"16\" font-family=\"sans-serif\" "
                                  "text-anchor=\"middle\" fill=\"#E8EAED\">Circuit %3.%4</text>")
                       .arg(x + 75)
                       .arg(y + 55)
                       .arg(row + 1)
                       .arg(col + 1);
            out << QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"22\" font-family=\"sans-serif\" "
                                  "font-weight=\"bold\" text-anchor=\"middle\" fill=\"#FFFFFF\">%3 °C</text>")
                       .arg(x + 60)
                       .arg(y + 5)
                       .arg(30 + (row * 8 + col) % 25 + 0.5);
        }
    }
    out << QStringLiteral("</svg>");
    return out.join(QString());
}

QString pngBase64(const QString &svg)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(svg.toUtf8()).render(&painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

void render(benchmark::State &state, const QString &text, SchemaRender::Format format)
{
    for (auto _ : state) {
        SchemaRender::Result result = SchemaRender::render(text, format, kSize);
        if (result.image.size() != kSize) {
            state.SkipWithError("no picture");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["text_kB"] = double(text.size()) / 1024;
}

// An update whose picture did not change: an equal text of its own (as a
// host answer is), compared with the one on display.
void unchanged(benchmark::State &state, const QString &text)
{
    const QString shown = text;
    const QString answer(text.constData(), text.size()); // a copy with its own data
    for (auto _ : state) benchmark::DoNotOptimize(shown == answer);
}

template <typename F> benchmark::internal::Benchmark *add(const char *name, F &&f)
{
    return benchmark::RegisterBenchmark(name, std::forward<F>(f))
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString svg = plantSvg();
    const QString png = pngBase64(svg);
    add("schema_1080p/svg_render", [&](benchmark::State &s) { render(s, svg, SchemaRender::Format::Svg); });
    add("schema_1080p/png_decode", [&](benchmark::State &s) { render(s, png, SchemaRender::Format::PngBase64); });
    add("schema_1080p/unchanged_svg_compare", [&](benchmark::State &s) { unchanged(s, svg); })
        ->Unit(benchmark::kMicrosecond);
    add("schema_1080p/unchanged_png_compare", [&](benchmark::State &s) { unchanged(s, png); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
