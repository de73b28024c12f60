# Calls that fail at run time: mypy --strict must report an error on each marked line.
import calvoro

calvoro.properties("water", "300")  # error
calvoro.properties("water", 300 + 0j)  # error
calvoro.properties("water", True).rho  # error
calvoro.properties("water", [300, "310"])  # error
calvoro.properties("water", 300, out_of_range="clip")  # error
calvoro.properties(7, 300)  # error
calvoro.properties("water", 300, units=5)  # error
x: float = calvoro.properties("water", [300.0]).rho  # error
s: str = calvoro.properties("water", [300.0]).texts()["rho"]  # error
calvoro.properties("water", 300.0).rho.mean()  # error
calvoro.plot("water", "mu", log_y="yes")  # error
calvoro.plot("water", 5)  # error
calvoro.table("water", [300], units=5)  # error
calvoro.table("water", [300], out_of_range="empty")  # error
