#pragma once

#include "Contrast.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The colour of a focus ring, chosen so that the ring stands out from what lies around it, in
// whatever colours the desktop gives. Each window offers its own candidates (the colours of the
// platform's scheme, in the order it prefers them) and the pixels the ring must stand out from;
// the choice itself is made here, the same way for both.

// What a ring must stand out from: the luminances of a set of colours. A colour is least
// distinct from the one nearest it in luminance, just below or just above it.
class Surroundings {
public:
    Surroundings() = default;
    explicit Surroundings(const std::vector<Colour>& colours);
    // The least contrast of `colour` against any of them; 21 where there are none.
    double weakest(Colour colour) const;

private:
    std::vector<double> levels;
};

// How well a candidate does: rank 0 is the best. Candidates of the rank `fallsShort` stand out
// from too little, and `least` says how near each comes.
struct Judgement {
    int rank;
    double least;
};
inline constexpr int fallsShort = 2;

// The one chooser: the first candidate of the best rank; among those that fall short, the one
// that comes nearest (the first of them where several come as near). Null where there are no
// candidates.
template <class Candidate, class Judge>
std::optional<std::pair<Candidate, Judgement>> firstBest(const std::vector<Candidate>& candidates,
                                                         Judge judge) {
    std::optional<std::pair<Candidate, Judgement>> best;
    for (const Candidate& candidate : candidates) {
        const Judgement judged = judge(candidate);
        if (!best || judged.rank < best->second.rank ||
            (judged.rank == fallsShort && best->second.rank == fallsShort &&
             judged.least > best->second.least)) {
            best.emplace(candidate, judged);
            if (judged.rank == 0) {
                break;
            }
        }
    }
    return best;
}

// The first of `candidates` that stands out at least `enough` from every one of `around`; where
// none does, the one that comes nearest. `candidates` must not be empty.
Colour ringColour(const std::vector<Colour>& candidates, const Surroundings& around, double enough);

// A ring drawn over the outer edge of a control, and where one colour cannot do, a line of
// another just inside it.
struct RingAndLine {
    Colour ring;
    std::optional<Colour> line;
};

// A ring that stands out `enough` from `covered` (the window around the control, and what the
// ring covers without the focus) and from `inside` (what lies just inside it with the focus);
// where no candidate stands out from both, the ring's against `covered` and a line's against the
// ring and `underLine` (what the line covers and touches).
RingAndLine ringAndLine(const std::vector<Colour>& candidates, const std::vector<Colour>& covered,
                        const std::vector<Colour>& inside, const std::vector<Colour>& underLine,
                        double enough);

// What a frame of two rings side by side lies between on one side of a box: `outside` beyond the
// outer ring, `inside` what the box shows next to the inner one, and `unfocusedOuter` and
// `unfocusedInner` what the frame shows there without the focus.
struct FrameSide {
    Colour outside;
    Surroundings inside;
    Colour unfocusedOuter, unfocusedInner;
};

using RingPair = std::pair<Colour, Colour>; // outer, inner

// The two rings' colours for each side (top, bottom, left, right), each ring chosen from
// `candidates`: the first pair where on every side the outer ring stands out `enough` from the
// outside, the inner from the inside, and `changing` of them (one, or both) as much from the
// unfocused frame, so that the frame looks the same all round; where there is none, each side's
// own: the first pair of the best rank (both stand out, and as many change; both stand out), or
// where none stands out from its neighbours, the one that comes nearest. Where each ring is a
// single pixel wide, both must change for the focus to change two pixels deep. `candidates` must
// not be empty.
std::array<RingPair, 4> frameRings(const std::vector<Colour>& candidates,
                                   const std::array<FrameSide, 4>& sides, double enough,
                                   int changing = 1);
