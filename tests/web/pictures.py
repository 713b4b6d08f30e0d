"""Screenshot comparisons for the web tests: how far two pictures differ, and where.

A pixel counts as changed when one of its channels moved by more than CHANGED (so the blending
noise of a software rasteriser does not count); two pictures are the same within a tolerance
when their mean channel difference is at most that tolerance and at most 1% of pixels changed.
"""

from dataclasses import dataclass

from PIL import ImageChops, ImageStat

CHANGED = 24


@dataclass
class Difference:
    mean_diff: float
    max_diff: int
    changed_pixels: int
    changed_fraction: float

    def close(self, tolerance):
        return self.mean_diff <= tolerance and self.changed_fraction <= 0.01

    def __str__(self):
        return "mean difference %.2f, largest %d, %d pixels (%.2f%%) changed" % (
            self.mean_diff, self.max_diff, self.changed_pixels, 100 * self.changed_fraction)


def _changed_mask(a, b):
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    r, g, b_ = diff.split()
    return diff, ImageChops.lighter(ImageChops.lighter(r, g), b_).point(lambda v: 255 if v > CHANGED else 0)


def compare(a, b):
    if a.size != b.size:
        raise ValueError("pictures of %dx%d and %dx%d" % (a.size + b.size))
    diff, mask = _changed_mask(a, b)
    stat = ImageStat.Stat(diff)
    changed = mask.histogram()[255]
    return Difference(sum(stat.mean) / 3, max(hi for _lo, hi in stat.extrema), changed,
                      changed / (a.size[0] * a.size[1]))


def changed_box(a, b):
    """(left, top, right, bottom) around the changed pixels, or None."""
    return _changed_mask(a, b)[1].getbbox()


def luminance_spread(picture):
    """The standard deviation of the picture's luminance, 0 for one flat colour."""
    return ImageStat.Stat(picture.convert("L")).stddev[0]
