#include "FocusRing.h"

#include <algorithm>
#include <iterator>

Surroundings::Surroundings(const std::vector<Colour>& colours) {
    levels.reserve(colours.size());
    for (Colour colour : colours) {
        levels.push_back(relativeLuminance(colour));
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
}

double Surroundings::weakest(Colour colour) const {
    const double l = relativeLuminance(colour);
    const auto above = std::lower_bound(levels.begin(), levels.end(), l);
    double least = 21;
    if (above != levels.end()) {
        least = contrastRatio(l, *above);
    }
    if (above != levels.begin()) {
        least = std::min(least, contrastRatio(l, *std::prev(above)));
    }
    return least;
}

Colour ringColour(const std::vector<Colour>& candidates, const Surroundings& around,
                  double enough) {
    return firstBest(candidates,
                     [&](Colour candidate) {
                         const double least = around.weakest(candidate);
                         return Judgement{least >= enough ? 0 : fallsShort, least};
                     })
        ->first;
}

RingAndLine ringAndLine(const std::vector<Colour>& candidates, const std::vector<Colour>& covered,
                        const std::vector<Colour>& inside, const std::vector<Colour>& underLine,
                        double enough) {
    std::vector<Colour> all = covered;
    all.insert(all.end(), inside.begin(), inside.end());
    const Surroundings everything(all);
    const Colour one = ringColour(candidates, everything, enough);
    if (everything.weakest(one) >= enough) {
        return {one, {}};
    }
    // Where no colour stands out from all of it (a dark window, a mid-grey frame, a white
    // picture), the ring is drawn against the window and what it covers, and a line of another
    // colour just inside it stands out from the ring and from what it covers and touches.
    const Colour ring = ringColour(candidates, Surroundings(covered), enough);
    std::vector<Colour> lineNeighbours{ring};
    lineNeighbours.insert(lineNeighbours.end(), underLine.begin(), underLine.end());
    return {ring, ringColour(candidates, Surroundings(lineNeighbours), enough)};
}

namespace {

// Rank 0 where each ring stands out from its neighbour and `changing` of them from the
// unfocused frame; 1 where only the first holds; `fallsShort` where the rings do not stand out.
Judgement judgeSide(const RingPair& rings, const FrameSide& side, double enough, int changing) {
    const auto& [outer, inner] = rings;
    const double least = std::min(contrastRatio(outer, side.outside), side.inside.weakest(inner));
    const int changed = int(contrastRatio(outer, side.unfocusedOuter) >= enough) +
                        int(contrastRatio(inner, side.unfocusedInner) >= enough);
    return {least < enough ? fallsShort : changed >= changing ? 0 : 1, least};
}

} // namespace

std::array<RingPair, 4> frameRings(const std::vector<Colour>& candidates,
                                   const std::array<FrameSide, 4>& sides, double enough,
                                   int changing) {
    std::vector<RingPair> pairs;
    for (Colour outer : candidates) {
        for (Colour inner : candidates) {
            pairs.emplace_back(outer, inner);
        }
    }
    const auto allRound = firstBest(pairs, [&](const RingPair& rings) {
        const bool everywhere = std::all_of(sides.begin(), sides.end(), [&](const FrameSide& side) {
            return judgeSide(rings, side, enough, changing).rank == 0;
        });
        return Judgement{everywhere ? 0 : 1, 0};
    });
    if (allRound->second.rank == 0) {
        const RingPair rings = allRound->first;
        return {rings, rings, rings, rings};
    }
    std::array<RingPair, 4> chosen;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        chosen[i] = firstBest(pairs, [&](const RingPair& rings) {
                        return judgeSide(rings, sides[i], enough, changing);
                    })->first;
    }
    return chosen;
}
