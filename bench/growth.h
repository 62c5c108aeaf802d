#pragma once

// The sizes of a growth benchmark: a base count (1x) and the factors it is grown by, each set by an
// argument or an environment variable; and the samples of each size, taken in rounds over all
// sizes so that the machine's load weighs on each alike, reported beside their ratio to 1x.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace growth {

// The value of --name=VALUE among the arguments, else of the environment variable, else empty.
inline QString option(int argc, char** argv, const char* name, const char* variable)
{
    const QByteArray prefix = QByteArray("--") + name + '=';
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith(prefix)) {
            return QString::fromLocal8Bit(argument.mid(prefix.size()));
        }
    }
    return QString::fromLocal8Bit(qgetenv(variable));
}

// The base count and the factors, e.g. --messages=10000 --growth=10,100.
struct Sizes
{
    int base = 0;
    QList<int> factors;

    // Every size, the base first.
    QList<int> counts() const
    {
        QList<int> all{base};
        for (int factor : factors) {
            all.append(base * factor);
        }
        return all;
    }
    // The label of the size at the place in counts(): "1x", "10x", ...
    std::string label(qsizetype place) const
    {
        return std::to_string(place == 0 ? 1 : factors.at(place - 1)) + "x";
    }
};

inline Sizes sizes(int argc, char** argv, const char* countName, const char* countVariable, int base,
                   QList<int> factors)
{
    Sizes sizes{base, std::move(factors)};
    bool ok = false;
    if (const int count = option(argc, argv, countName, countVariable).toInt(&ok); ok && count > 0) {
        sizes.base = count;
    }
    const QString list = option(argc, argv, "growth", "CVD_BENCH_GROWTH");
    if (!list.isEmpty()) {
        sizes.factors.clear();
        for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (const int factor = part.toInt(&ok); ok && factor > 1) {
                sizes.factors.append(factor);
            }
        }
    }
    return sizes;
}

inline double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())))];
}

// Per size, the milliseconds of each sample.
class Samples
{
public:
    explicit Samples(const Sizes& sizes)
        : m_sizes(sizes)
        , m_samples(std::size_t(sizes.counts().size()))
    {}

    void add(qsizetype place, double ms) { m_samples[std::size_t(place)].push_back(ms); }
    // The percentile of the samples of the size at the place in counts().
    double percentile(qsizetype place, double fraction) const
    {
        return growth::percentile(m_samples[std::size_t(place)], fraction);
    }

    // For each size the percentile of its samples as "<name>_<label>", and for each grown size its
    // ratio to the base's as "<name>_ratio_<label>".
    void report(benchmark::State& state, const std::string& name, double fraction) const
    {
        const double base = growth::percentile(m_samples.front(), fraction);
        for (std::size_t place = 0; place < m_samples.size(); ++place) {
            const double value = growth::percentile(m_samples[place], fraction);
            const std::string label = m_sizes.label(qsizetype(place));
            state.counters[name + "_" + label] = value;
            if (place > 0) {
                state.counters[name + "_ratio_" + label] = base > 0 ? value / base : 0;
            }
        }
    }

private:
    Sizes m_sizes;
    std::vector<std::vector<double>> m_samples;
};

} // namespace growth
