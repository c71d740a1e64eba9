// The figures of every case and the table they are printed as.
#pragma once

#include <string>
#include <vector>

namespace bench {

enum class TUnit { Seconds, Count, Bytes, PerSecond };

struct TRow {
  std::string name;
  TUnit unit;
  std::vector<double> ours;
  std::vector<double> floor;  // the same-work floor
  std::string note;
  std::vector<double> bare = {};  // the bare floor; empty where the case has none
  double percentile = 50;     // the figure printed for each column

  void Add(double oursValue, double floorValue) {
    ours.push_back(oursValue);
    floor.push_back(floorValue);
  }
  void Add(double oursValue, double floorValue, double bareValue) {
    Add(oursValue, floorValue);
    bare.push_back(bareValue);
  }
};

// The rows in the order the cases add them.
extern std::vector<TRow> table;

// Prints the table: aligned under a header, or (tsv) one line per row
// with the columns separated by tabs.
void PrintTable(bool tsv);

}  // namespace bench
