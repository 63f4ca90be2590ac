unit Broken;
interface
uses Extra;
const
  A = 1;
begin
end.
