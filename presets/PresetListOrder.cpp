#include "presets/PresetListOrder.h"

#include <algorithm>

// Where a run of equal names ends up. A pass carries the first of the largest
// names met so far to the right and drops it before the first larger name, so
// for one run of equal names G, with "larger" meaning a larger name:
// - a pass moves the run's first member (in the run's current order) behind
//   the other members that lie before the first larger name after it, and
//   only when no larger name lies before it;
// - every other member moves one place to the left of whatever larger name
//   precedes it.
// So member i (in original order) has no larger name before it from pass d(i)
// on, where d(i) counts the larger names before it at the start; from then on
// it belongs to the front group that every pass rotates by one. The members
// join the back of that rotating group in original order as their d(i) come
// due, and after the last pass the run reads the group from its head.
//
// Kept as a cycle with a head, a member joins just before the head and each
// pass moves the head one on; inserting at known positions of a growing
// sequence is resolved afterwards from the last insertion back.
namespace PresetListOrder
{
namespace
{
// Counts over 0 .. size - 1.
class Counts
{
public:
    explicit Counts (int size) : tree (static_cast<size_t> (size) + 1, 0) {}

    void add (int index, int amount)
    {
        for (auto i = static_cast<size_t> (index) + 1; i < tree.size(); i += i & (~i + 1))
            tree[i] += amount;
    }

    // Total over 0 .. index.
    int upTo (int index) const
    {
        int total = 0;
        for (auto i = static_cast<size_t> (index) + 1; i > 0; i -= i & (~i + 1))
            total += tree[i];
        return total;
    }

    // The smallest index whose total over 0 .. index exceeds `count`.
    int indexAfter (int count) const
    {
        size_t position = 0;
        size_t step = 1;
        while (step * 2 < tree.size())
            step *= 2;
        for (; step > 0; step /= 2)
            if (position + step < tree.size() && tree[position + step] <= count)
            {
                position += step;
                count -= tree[position];
            }
        return static_cast<int> (position);
    }

private:
    std::vector<int> tree;
};

// For each member of a run (indices in original order, their larger-name
// counts `before` never decreasing), appends the run's final order.
void arrangeRun (const std::vector<int>& members, const std::vector<int>& before, int passes, std::vector<int>& order)
{
    const auto size = static_cast<int> (members.size());
    std::vector<int> insertedAt (members.size());
    int head = 0;
    int pass = 0;

    for (int m = 0; m < size; ++m)
    {
        const auto due = before[static_cast<size_t> (members[static_cast<size_t> (m)])];
        if (m > 0)
            head = (head + (due - pass)) % m;
        pass = due;
        insertedAt[static_cast<size_t> (m)] = head++;
    }
    head = (head + (passes - pass)) % size;

    // From the last insertion back, each member takes the free place whose
    // rank was its position when it was inserted.
    std::vector<int> places (members.size());
    Counts free (size);
    for (int i = 0; i < size; ++i)
        free.add (i, 1);
    for (int m = size; --m >= 0;)
    {
        const auto place = free.indexAfter (insertedAt[static_cast<size_t> (m)]);
        places[static_cast<size_t> (place)] = members[static_cast<size_t> (m)];
        free.add (place, -1);
    }

    for (int i = 0; i < size; ++i)
        order.push_back (places[static_cast<size_t> ((head + i) % size)]);
}
} // namespace

std::vector<int> orderOf (const juce::StringArray& names)
{
    const auto n = names.size();
    std::vector<int> byName (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        byName[static_cast<size_t> (i)] = i;

    const auto compare = [&names] (int a, int b) { return names[a].compareIgnoreCase (names[b]); };
    std::sort (byName.begin(), byName.end(),
               [&] (int a, int b)
               {
                   const auto c = compare (a, b);
                   return c != 0 ? c < 0 : a < b;
               });

    // Runs of equal names as ranks, then how many larger names precede each.
    std::vector<int> rank (static_cast<size_t> (n));
    int runs = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto index = byName[static_cast<size_t> (i)];
        if (i > 0 && compare (byName[static_cast<size_t> (i - 1)], index) != 0)
            ++runs;
        rank[static_cast<size_t> (index)] = runs;
    }

    std::vector<int> larger (static_cast<size_t> (n));
    Counts seen (runs + 1);
    for (int i = 0; i < n; ++i)
    {
        larger[static_cast<size_t> (i)] = i - seen.upTo (rank[static_cast<size_t> (i)]);
        seen.add (rank[static_cast<size_t> (i)], 1);
    }

    std::vector<int> order;
    order.reserve (static_cast<size_t> (n));
    std::vector<int> run;
    for (int i = 0; i < n; ++i)
    {
        run.push_back (byName[static_cast<size_t> (i)]);
        const bool last = i + 1 == n || rank[static_cast<size_t> (byName[static_cast<size_t> (i + 1)])] !=
                                            rank[static_cast<size_t> (byName[static_cast<size_t> (i)])];
        if (last)
        {
            arrangeRun (run, larger, juce::jmax (0, n - 1), order);
            run.clear();
        }
    }
    return order;
}
} // namespace PresetListOrder
