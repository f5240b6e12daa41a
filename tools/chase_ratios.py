#!/usr/bin/env python3
"""Times the chase benchmark's modes in turns and prints, for each N, the fastest
run, the run a fifth of the way up and the median of each mode, with their ratios
to raw-same, and the median of the ratios of the runs of one round (bench/README.md,
"Measuring fairly").

    tools/chase_ratios.py [--rounds 15] [--core 5] [--binary build/bench/chase] 12 100 1000
"""
import argparse
import re
import statistics
import subprocess


def mean_ms(binary, n, mode, core):
    cmd = ["taskset", "-c", str(core), binary, "--n", str(n)] + ([f"--{mode}"] if mode != "hound" else [])
    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    return float(re.search(r"mean_ms=([0-9.]+)", out).group(1))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("ns", nargs="+", type=int)
    p.add_argument("--rounds", type=int, default=15)
    p.add_argument("--core", type=int, default=5)
    p.add_argument("--binary", default="build/bench/chase")
    a = p.parse_args()
    modes = ["hound", "raw-same", "raw"]
    for n in a.ns:
        runs = {m: [] for m in modes}
        for _ in range(a.rounds):
            for m in modes:
                runs[m].append(mean_ms(a.binary, n, m, a.core))
        stats = {m: (min(v), sorted(v)[len(v) // 5], statistics.median(v)) for m, v in runs.items()}
        for m in modes:
            s, base = stats[m], stats["raw-same"]
            # The runs of one round follow each other, so their ratio is spared the
            # machine's slower changes of speed; the median of those ratios is the
            # steadiest figure of all.
            paired = statistics.median(x / y for x, y in zip(runs[m], runs["raw-same"]))
            print(f"{m} N={n} fastest={s[0]:.4f} fifth={s[1]:.4f} median={s[2]:.4f} ms"
                  f"  / raw-same: {s[0] / base[0]:.3f} {s[1] / base[1]:.3f} {s[2] / base[2]:.3f}"
                  f" paired {paired:.3f}")


if __name__ == "__main__":
    main()
