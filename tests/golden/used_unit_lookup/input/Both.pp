unit Both;
interface
const FromPp = 1;
implementation
end.
