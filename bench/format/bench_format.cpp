// Formats and reads 100,000 amounts and dates per run through Format, beside QLocale's
// own toString on the same values, in en_US (the list pattern "##,##0.#0", a report
// pattern with a negative form, the short date). Items per second are values.
//
//   bench_format [--benchmark_filter=...]   any Google Benchmark option
//
// Nothing here hashes a QString: on processors where Qt hashes strings with wide vector
// instructions (AVX-512 here), one qHash call leaves QLocale::toString about twice as
// slow for the rest of the process, which would skew the comparison.

#include "format/Format.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int kValues = 100000;

// Amounts as a busy business's lists hold them: cents, a few negative, up to millions.
const std::vector<double> &Amounts()
{
    static const std::vector<double> values = [] {
        std::mt19937 gen(12345);
        std::uniform_int_distribution<long long> cents(-5000000, 500000000);
        std::vector<double> v;
        v.reserve(kValues);
        for (int i = 0; i < kValues; ++i)
            v.push_back(double(cents(gen)) / 100.0);
        return v;
    }();
    return values;
}

const std::vector<QDate> &Dates()
{
    static const std::vector<QDate> values = [] {
        std::mt19937 gen(54321);
        std::uniform_int_distribution<int> days(0, 365 * 40);
        std::vector<QDate> v;
        v.reserve(kValues);
        const QDate first(1990, 1, 1);
        for (int i = 0; i < kValues; ++i)
            v.push_back(first.addDays(days(gen)));
        return v;
    }();
    return values;
}

qsizetype Length(const QString &s) { return s.size(); }
qsizetype Length(double d) { return qsizetype(d); }
qsizetype Length(const std::optional<QDate> &d) { return d ? d->day() : 0; }

template <typename T, typename Fn>
void Run(benchmark::State &state, const std::vector<T> &values, Fn fn)
{
    for (auto _ : state) {
        qsizetype chars = 0;
        for (const T &v : values)
            chars += Length(fn(v));
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(values.size()));
}

void NumberListPattern(benchmark::State &state)
{
    const QString pattern = QStringLiteral("##,##0.#0");
    Run(state, Amounts(), [&](double v) { return Format::Number(v, pattern); });
}

void NumberReportPattern(benchmark::State &state)
{
    const QString pattern = QStringLiteral("#,##0.00;(#,##0.00)");
    Run(state, Amounts(), [&](double v) { return Format::Number(v, pattern); });
}

void QLocaleNumber(benchmark::State &state)
{
    Run(state, Amounts(), [](double v) { return QLocale().toString(v, 'f', 2); });
}

void ShortDate(benchmark::State &state)
{
    Run(state, Dates(), [](const QDate &d) { return Format::ShortDate(d); });
}

void QLocaleShortDate(benchmark::State &state)
{
    Run(state, Dates(), [](const QDate &d) { return QLocale().toString(d, QLocale::ShortFormat); });
}

// Reading back what the lists show.
void ReadNumber(benchmark::State &state)
{
    std::vector<QString> texts;
    for (double v : Amounts())
        texts.push_back(Format::Number(v, QStringLiteral("##,##0.#0")));
    Run(state, texts, [](const QString &t) { return Format::ToNumber(t); });
}

void ReadDate(benchmark::State &state)
{
    std::vector<QString> texts;
    for (const QDate &d : Dates())
        texts.push_back(Format::ShortDate(d));
    Run(state, texts, [](const QString &t) { return Format::ReadDate(t); });
}

BENCHMARK(NumberListPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(NumberReportPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(QLocaleNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(ShortDate)->Unit(benchmark::kMillisecond);
BENCHMARK(QLocaleShortDate)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadDate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
