unit Broken;

interface

begin
end.
