#pragma once

#include <QVector>

#include <algorithm>

// The middle of a set of timings: one slow run (a cold cache, a busy disk) does not move it.
inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
