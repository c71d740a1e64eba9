/*
 * Reduces each row's samples to one figure a column, formats it by the row's unit and prints it
 * beside its ratios and ranges. The cases fill the shared table first; PrintTable then reads it
 * without changing it. A negative figure means unknown and prints as n/a, while an empty floor or
 * bare column prints as a dash.
 */
#include "table.h"

#include <algorithm>
#include <cstdio>

namespace bench {

std::vector<TRow> table;

namespace {

// Sorts its own copy, so the row keeps its samples in the order they were added. An even count
// averages the middle two: 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The p-th percentile, the nearest rank (50: the median).
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  if (p == 50) return Median(std::move(values));
  std::sort(values.begin(), values.end());
  // Adding just under 1 before the cast rounds up: p = 90 of 12 values gives 10.8, so rank 11. The
  // clamp below lifts p = 0 to rank 1.
  std::size_t rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size()) + 0.999999);
  rank = std::min(std::max<std::size_t>(rank, 1), values.size());
  return values[rank - 1];
}

std::string Format(double value, TUnit unit) {
  char text[48];
  if (value < 0) return "n/a";
  switch (unit) {
    case TUnit::Seconds:
      if (value >= 1) {
        std::snprintf(text, sizeof text, "%.3f s", value);
      } else if (value >= 1e-3) {
        std::snprintf(text, sizeof text, "%.2f ms", value * 1e3);
      } else {
        std::snprintf(text, sizeof text, "%.1f us", value * 1e6);
      }
      break;
    case TUnit::Count:
      // A whole count prints bare, as 12; a median between two counts keeps its fraction, as
      // 12.50.
      std::snprintf(text, sizeof text, value == static_cast<long long>(value) ? "%.0f" : "%.2f", value);
      break;
    case TUnit::PerSecond:
      std::snprintf(text, sizeof text, "%.1f /s", value);
      break;
    case TUnit::Bytes:
      if (value >= 1024.0 * 1024.0) {
        std::snprintf(text, sizeof text, "%.2f MiB", value / (1024.0 * 1024.0));
      } else {
        std::snprintf(text, sizeof text, "%.1f KiB", value / 1024.0);
      }
      break;
  }
  return text;
}

std::string Range(const std::vector<double>& values, TUnit unit) {
  if (values.empty()) return "-";
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return Format(*low, unit) + " - " + Format(*high, unit);
}

}  // namespace

void PrintTable(bool tsv) {
  std::vector<std::vector<std::string>> lines;
  const auto ratio = [](double ours, double floor) -> std::string {
    if (ours < 0 || floor <= 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ours / floor);
    return text;
  };
  for (const TRow& row : table) {
    // One unknown sample makes the whole column unknown; left in, its negative value would sort
    // first and shift the percentile.
    const bool known = std::none_of(row.ours.begin(), row.ours.end(), [](double v) { return v < 0; });
    const double ours = known ? Percentile(row.ours, row.percentile) : -1;
    const double floor = row.floor.empty() ? -1 : Percentile(row.floor, row.percentile);
    const double bare = row.bare.empty() ? -1 : Percentile(row.bare, row.percentile);
    lines.push_back({row.name, Format(ours, row.unit), row.floor.empty() ? "-" : Format(floor, row.unit),
                     row.floor.empty() ? "-" : ratio(ours, floor), row.bare.empty() ? "-" : Format(bare, row.unit),
                     row.bare.empty() ? "-" : ratio(ours, bare), known ? Range(row.ours, row.unit) : "n/a",
                     Range(row.floor, row.unit), Range(row.bare, row.unit), row.note});
  }
  if (tsv) {
    for (const auto& line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) std::printf("%s%s", i ? "\t" : "", line[i].c_str());
      std::printf("\n");
    }
  } else {
    // The header joins the lines before the widths are measured, so a column is never narrower
    // than its title. Tab-separated output goes without it.
    lines.insert(lines.begin(), {"case", "ours", "same-work", "ratio", "bare", "ratio", "ours min-max",
                                 "same-work min-max", "bare min-max", "note"});
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
    }
    for (const auto& line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) {
        // The last column gets width 0, which leaves no trailing spaces after the note.
        std::printf("%-*s%s", static_cast<int>(i + 1 < line.size() ? widths[i] : 0), line[i].c_str(),
                    i + 1 < line.size() ? "  " : "\n");
      }
    }
  }
  std::fflush(stdout);
}

}  // namespace bench
