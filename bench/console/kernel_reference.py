"""A bare jupyter_client start of the same kernel the console starts (Debian's ipykernel),
best of three, and the same start followed by the console's pre-execution imports. Prints
"JOB seconds" for bench_console."""
import os
import time

os.environ["PYDEVD_DISABLE_FILE_VALIDATION"] = "1"
os.environ["MPLBACKEND"] = "module://matplotlib_inline.backend_inline"

from jupyter_client.manager import start_new_kernel  # noqa: E402

IMPORTS = ("import sys\nimport os\nimport numpy as np\nimport pandas as pd\nimport matplotlib\n"
           "matplotlib.use('module://matplotlib_inline.backend_inline')\n"
           "import matplotlib.pyplot as plt\n")

bare = with_imports = float("inf")
for _ in range(3):
    t = time.perf_counter()
    km, kc = start_new_kernel(kernel_name="python3")
    started = time.perf_counter() - t
    kc.execute_interactive(IMPORTS, timeout=60, output_hook=lambda msg: None)
    done = time.perf_counter() - t
    kc.stop_channels()
    km.shutdown_kernel(now=True)
    bare = min(bare, started)
    with_imports = min(with_imports, done)
print(f"kernel_start {bare}")
print(f"kernel_start_with_imports {with_imports}")
