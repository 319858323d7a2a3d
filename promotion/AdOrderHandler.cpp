/*
 * Keeps both ad orders in one flat list, where the order's number tells the entries apart, and
 * turns a measured frame rate into a class. Apply fills an order from text, and the lookups search
 * the list by order and position.
 */
#include "promotion/AdOrderHandler.h"

#include <algorithm>
#include <charconv>

void AdOrderHandler::Apply(int adOrder, std::string_view text) {
  auto& list = instance.ad_list;
  std::erase_if(list, [&](const AdOrderData& d) { return d.AdOrder == adOrder; });
  int number = 0;
  std::size_t start = 0;
  // Runs once more after the last comma, so "a,,b" gives three entries with an empty one at 1, and
  // an empty text gives one empty entry.
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    list.push_back({adOrder, std::string(item), number++});
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

std::optional<std::string> AdOrderHandler::Entry(int adOrder, int number) const {
  for (const AdOrderData& d : instance.ad_list)
    if (d.AdOrder == adOrder && d.AdNumber == number) return d.AdOrderName;
  return std::nullopt;
}

int AdOrderHandler::FrameRateEntry(int number) const {
  const auto name = Entry(kFrameRateOrder, number);
  if (!name) return kMissingFrameRate;
  int value = 0;
  const char* end = name->data() + name->size();
  auto [ptr, ec] = std::from_chars(name->data(), end, value);
  // The whole item must be digits: "30" gives 30, but "30fps" or " 30" gives kMissingFrameRate.
  return ec == std::errc() && ptr == end ? value : kMissingFrameRate;
}

std::vector<std::string> AdOrderHandler::Names(int adOrder) const {
  std::vector<const AdOrderData*> entries;
  for (const AdOrderData& d : instance.ad_list)
    if (d.AdOrder == adOrder) entries.push_back(&d);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const AdOrderData* a, const AdOrderData* b) { return a->AdNumber < b->AdNumber; });
  std::vector<std::string> names;
  for (const AdOrderData* d : entries) names.push_back(d->AdOrderName);
  return names;
}

std::optional<int> FrameRateClass(const AdOrderHandler& orders, float f) {
  int e[5];
  for (int i = 0; i < 5; ++i) e[i] = orders.FrameRateEntry(i);
  if (f < e[0]) return std::nullopt;
  if (f < e[1]) return 0;
  // With entries 20, 30, 40, 50, 60, a rate of 40 is in two pairs and the first wins, giving 1.
  for (int i = 1; i <= 3; ++i)
    if (e[i] <= f && f <= e[i + 1]) return i;
  if (f >= e[4]) return 4;
  return std::nullopt;
}
